#include "platform/tray_host_style.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>

namespace {

// The process name of the bus peer that owns `service`; empty when unknown.
QByteArray OwnerProcessName(const QDBusConnection& bus, const QString& service)
{
    if (!bus.isConnected() || !bus.interface())
        return {};
    const QDBusReply<uint> pid = bus.interface()->servicePid(service);
    if (!pid.isValid() || pid.value() == 0)
        return {};
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid.value()));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return comm.read(64).trimmed();
}

} // namespace

bool TrayActivationIsDoubleClick()
{
    // The item watcher is the shell itself where the extension hosts the items.
    return OwnerProcessName(QDBusConnection::sessionBus(), QStringLiteral("org.kde.StatusNotifierWatcher"))
        == "gnome-shell";
}
