#include "desktop/display_flush.h"

// Windows delivers window messages at once: nothing waits in a buffer.
void FlushDisplay() {}
