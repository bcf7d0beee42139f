#pragma once
#include <QPoint>
#include <QRect>
#include <memory>

class NotificationSender;
class TrayHost;
class TrayTimer;

// Where the desktop's task bar (panel) lies, in the Windows manner: right and
// bottom are exclusive. A desktop without a panel reports an empty strip along
// the bottom of the screen.
struct TaskBarRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const TaskBarRect&) const = default;
};

struct ScreenLayout {
    TaskBarRect taskBar;
    int screenHeight = 0;
    // The area windows may occupy (all screens together).
    QRect desktopArea;
};

// Everything the tray icon and the balloons need from the desktop, in one place
// so the tests can put a double in its stead.
class TrayPlatform {
public:
    virtual ~TrayPlatform() = default;

    virtual std::unique_ptr<TrayHost> createHost() = 0;
    // nullptr where the session has no way to send notifications.
    virtual NotificationSender* notifications() = 0;
    virtual std::unique_ptr<TrayTimer> createTimer() = 0;
    // Milliseconds within which a second click makes a double click.
    virtual int doubleClickInterval() const = 0;
    virtual QPoint cursorPos() const = 0;
    virtual ScreenLayout screenLayout() const = 0;
    // The information sound of the system.
    virtual void beep() = 0;
    // Lets the agent's next window or menu take the focus.
    virtual void activateApplication() = 0;
};

// The running desktop's facilities.
std::unique_ptr<TrayPlatform> MakeTrayPlatform();

// The panel strip from a screen's full and available geometry.
TaskBarRect TaskBarFromScreen(const QRect& full, const QRect& available);
