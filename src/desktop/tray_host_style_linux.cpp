/*
 * Answers the tray questions from the session bus and the environment: whether the
 * StatusNotifierWatcher name is registered, which process owns it, and when it later registers.
 */
#include "desktop/tray_host_style.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QFile>
#include <QTimer>

namespace {

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

// The process name of the bus peer that owns `service`; empty when unknown.
QByteArray OwnerProcessName(const QDBusConnection& bus, const QString& service)
{
    if (!bus.isConnected() || !bus.interface())
        return {};
    // The owner's pid comes from the bus daemon; a failed reply or zero gives an empty name, which
    // never equals "gnome-shell".
    const QDBusReply<uint> pid = bus.interface()->servicePid(service);
    if (!pid.isValid() || pid.value() == 0)
        return {};
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid.value()));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    // comm holds the kernel's short process name and a newline, which trimmed() removes.
    return comm.read(64).trimmed();
}

} // namespace

bool TrayActivationIsDoubleClick()
{
    // The item watcher is the shell itself where the extension hosts the items.
    return OwnerProcessName(QDBusConnection::sessionBus(), WatcherService) == "gnome-shell";
}

bool TrayWaitsForItemWatcher()
{
    return TrayWaitsForItemWatcherIn(qgetenv("XDG_SESSION_TYPE"), qgetenv("WAYLAND_DISPLAY"),
                                     qgetenv("XDG_CURRENT_DESKTOP"));
}

bool TrayItemWatcherPresent()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // A failed reply's value() is false, so an unreachable bus counts as no watcher.
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(WatcherService).value();
}

std::unique_ptr<QObject> WhenTrayItemWatcherAppears(QObject* context, std::function<void()> then)
{
    auto watcher = std::make_unique<QDBusServiceWatcher>(WatcherService, QDBusConnection::sessionBus(),
                                                          QDBusServiceWatcher::WatchForRegistration);
    // Queued, so `then` runs from the event loop; the connection goes with the watcher, so
    // deleting it stops the call.
    QObject::connect(watcher.get(), &QDBusServiceWatcher::serviceRegistered, context,
                     [then = std::move(then)](const QString&) { then(); }, Qt::QueuedConnection);
    return watcher;
}
