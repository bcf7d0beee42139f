#include "platform/process_hardening.h"

bool HardenProcess()
{
    // Windows has no single switch for this: a process of the same user may
    // open this one for reading unless the process's own access list forbids
    // it. Narrowing that list belongs to the Windows port; until then nothing
    // is changed.
    return true;
}
