#pragma once
#include <thread>

// Reads the system's font configuration on a thread of its own while the
// display connection is being made. The first text field the agent builds
// needs it, and reading it on the user-interface thread took about as long as
// opening the display, all before the tray icon could be painted. Whoever
// asks for fonts first simply finds the configuration ready (or waits for the
// same reading); nothing else changes.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

private:
    std::thread thread_;
};
