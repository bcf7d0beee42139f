#include "platform/process_hardening.h"

#include <sys/prctl.h>

bool HardenProcess()
{
    // Not dumpable: no core file, and /proc/<pid>/mem, ptrace and the like
    // are closed to every process of the user but privileged ones. The flag
    // goes back to dumpable on exec, so programs the agent starts are not
    // affected.
    return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
}
