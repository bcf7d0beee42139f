/*
 * Supplies the Linux desktop's tray facilities. The tray host and timers come from Qt, as do the
 * double-click interval, cursor, beep and the primary screen's layout. A notification sender on
 * the D-Bus session bus is made once at construction and owned for the platform's whole life.
 */
#include "desktop/tray_platform.h"

#include "desktop/notifications_dbus_linux.h"
#include "desktop/tray_host.h"
#include "desktop/tray_timer.h"

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QScreen>

namespace {

class LinuxTrayPlatform final : public TrayPlatform {
public:
    // The sender is made here over the session bus under a fixed name. notifications() hands out
    // its raw pointer, which stays valid only while this platform lives.
    LinuxTrayPlatform() :
        notifications_(MakeDBusNotificationSender(QDBusConnection::sessionBus(), QStringLiteral("KorvelPop")))
    {}

    std::unique_ptr<TrayHost> createHost() override { return MakeQtTrayHost(); }
    NotificationSender* notifications() override { return notifications_.get(); }
    std::unique_ptr<TrayTimer> createTimer() override { return MakeQtTrayTimer(); }
    int doubleClickInterval() const override { return QApplication::doubleClickInterval(); }
    QPoint cursorPos() const override { return QCursor::pos(); }
    ScreenLayout screenLayout() const override
    {
        ScreenLayout layout;
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a primary screen, a fixed 1024 by 768 layout is reported, with an empty panel
        // strip along its bottom.
        if (!screen) {
            layout.taskBar = {0, 768, 1024, 768};
            layout.screenHeight = 768;
            layout.desktopArea = QRect(0, 0, 1024, 768);
            return layout;
        }
        layout.taskBar = TaskBarFromScreen(screen->geometry(), screen->availableGeometry());
        // bottom() is inclusive, so one is added. A screen whose rows are 0 to 1079 gives 1080.
        layout.screenHeight = screen->geometry().bottom() + 1;
        layout.desktopArea = screen->virtualGeometry();
        return layout;
    }
    void beep() override { QApplication::beep(); }
    void activateApplication() override
    {
        // Nothing to do on X11: the tray menu grabs the pointer and keyboard by
        // itself, and a window shown by us is activated by the window manager.
    }

private:
    std::unique_ptr<NotificationSender> notifications_;
};

} // namespace

std::unique_ptr<TrayPlatform> MakeTrayPlatform()
{
    return std::make_unique<LinuxTrayPlatform>();
}
