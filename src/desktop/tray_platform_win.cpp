/*
 * Supplies the Windows desktop's tray facilities through Qt: tray host and timers, double-click
 * interval, cursor, beep and the primary screen's layout. notifications() answers nullptr, so
 * callers must cope without a sender of their own.
 */
#include "desktop/tray_platform.h"

#include "desktop/notifications.h"
#include "desktop/tray_host.h"
#include "desktop/tray_timer.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {

// The balloons are the tray icon's own (Shell_NotifyIcon, through Qt): no
// notification service of its own.
class WindowsTrayPlatform final : public TrayPlatform {
public:
    std::unique_ptr<TrayHost> createHost() override { return MakeQtTrayHost(); }
    NotificationSender* notifications() override { return nullptr; }
    std::unique_ptr<TrayTimer> createTimer() override { return MakeQtTrayTimer(); }
    int doubleClickInterval() const override { return QApplication::doubleClickInterval(); }
    QPoint cursorPos() const override { return QCursor::pos(); }
    ScreenLayout screenLayout() const override
    {
        ScreenLayout layout;
        const QScreen* screen = QGuiApplication::primaryScreen();
        // With no primary screen, the same fixed 1024 by 768 layout as on Linux is used, with its
        // panel strip empty at the bottom.
        if (!screen) {
            layout.taskBar = {0, 768, 1024, 768};
            layout.screenHeight = 768;
            layout.desktopArea = QRect(0, 0, 1024, 768);
            return layout;
        }
        layout.taskBar = TaskBarFromScreen(screen->geometry(), screen->availableGeometry());
        // Adding one to the inclusive bottom row gives the screen's height when the screen starts
        // at y 0. Rows 0 to 1079 give 1080.
        layout.screenHeight = screen->geometry().bottom() + 1;
        layout.desktopArea = screen->virtualGeometry();
        return layout;
    }
    void beep() override { QApplication::beep(); }
    void activateApplication() override
    {
        // Qt brings its tray menu to the foreground itself.
    }
};

} // namespace

std::unique_ptr<TrayPlatform> MakeTrayPlatform()
{
    return std::make_unique<WindowsTrayPlatform>();
}
