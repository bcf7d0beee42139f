#include "platform/process_hardening.h"

#include <windows.h>

bool HardenProcess()
{
    // A crash ends the process without the error-reporting box, which would
    // offer to hand a dump of its memory (the password in clear among it) to
    // the error reporting. Keeping other processes of the same user from
    // reading its memory needs a narrower access list on the process: not
    // done yet.
    const UINT wanted = SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX;
    ::SetErrorMode(::GetErrorMode() | wanted);
    return (::GetErrorMode() & wanted) == wanted;
}
