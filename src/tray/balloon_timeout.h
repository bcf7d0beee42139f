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
} // namespace BalloonTimeout
