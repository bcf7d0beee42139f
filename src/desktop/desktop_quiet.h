#pragma once
#include <memory>

// Whether the desktop itself has been told to keep notifications back (do not
// disturb), where it publishes that. A desktop that says nothing is never
// quiet.
class DesktopQuiet {
public:
    virtual ~DesktopQuiet() = default;
    // Asked when news arrive and while news are held; answers within a short,
    // bounded wait.
    virtual bool notificationsSilenced() = 0;
};

// GNOME's notification banners setting and the notification service's
// inhibition flag (KDE), on the session bus.
std::unique_ptr<DesktopQuiet> MakeDesktopQuiet();
