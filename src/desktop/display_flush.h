#pragma once

// Sends what the toolkit has queued for the display server now. Requests
// such as the tray's dock request otherwise wait in the connection's buffer
// until the event loop next waits, and at start that is after the whole main
// window has been built.
void FlushDisplay();
