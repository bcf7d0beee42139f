#pragma once
#include <chrono>

// How long a balloon stays before it goes by itself. The tray and the balloon
// window accept 10 to 60 seconds.
namespace BalloonTimeout {
// Every notice but the ones below.
inline constexpr std::chrono::seconds Usual{10};
// The automatic away after idle time and its failures: the user is not at the
// screen when they come, so they stay longer.
inline constexpr std::chrono::seconds IdleNotice{30};
// What to install for a missing tray: long enough to read a package name.
inline constexpr std::chrono::seconds Advice{30};
// A question that waits for the user's return (the return-time prompt): it
// stays until the user closes it where the desktop's notifications can; the
// balloon window, which cannot, keeps it for its longest time.
inline constexpr std::chrono::seconds UntilClosed{0};
inline constexpr std::chrono::seconds Longest{60};
} // namespace BalloonTimeout
