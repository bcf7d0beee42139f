#pragma once
#include <thread>

// Reads the system's font configuration on a thread of its own while the
// display connection is being made. The first text field the agent builds
// needs it, and reading it on the user-interface thread took about as long as
// opening the display, all before the tray icon could be painted.
//
// The library does not make a second caller wait for a reading under way: it
// reads the whole configuration again and throws one copy away. So the first
// window is built only after finish(), which waits for the reading when it is
// not done yet (on a busy machine) and costs nothing when it is.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    void finish();

private:
    std::thread thread_;
};
