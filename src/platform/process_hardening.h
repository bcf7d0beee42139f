#pragma once

// Keeps the agent's memory to itself. The agent holds the portal password and
// the web server's credentials in clear while it uses them: its process must
// not leave a core dump, nor let other processes of the same user attach to
// it or read its memory. Called first thing in main(), before any secret is
// read. Returns false when the system refused (the agent runs on all the same).
bool HardenProcess();
