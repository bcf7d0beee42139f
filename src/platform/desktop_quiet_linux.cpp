// GIO's headers name a struct member "signals", which Qt defines as a macro:
// they come first.
#include <gio/gio.h>

#include "platform/desktop_quiet.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

namespace {

// GNOME: banners off in the notification settings is its do-not-disturb.
// Read through GIO, which reads the desktop's own settings store; a system
// without the schema (no GNOME) has no such switch.
bool GnomeBannersOff()
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return false;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.notifications", TRUE);
    if (!schema)
        return false;
    const bool hasKey = g_settings_schema_has_key(schema, "show-banners");
    g_settings_schema_unref(schema);
    if (!hasKey)
        return false;
    GSettings* settings = g_settings_new("org.gnome.desktop.notifications");
    const bool off = !g_settings_get_boolean(settings, "show-banners");
    g_object_unref(settings);
    return off;
}

// KDE (and any notification service that publishes it): the Inhibited
// property of the notifications interface.
bool NotificationsInhibited()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.Notifications") << QStringLiteral("Inhibited");
    // A service that hangs must not hold the agent for long.
    const QDBusMessage reply = bus.call(get, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    return value.typeId() == QMetaType::Bool && value.toBool();
}

class LinuxDesktopQuiet final : public DesktopQuiet {
public:
    bool notificationsSilenced() override { return GnomeBannersOff() || NotificationsInhibited(); }
};

} // namespace

std::unique_ptr<DesktopQuiet> MakeDesktopQuiet()
{
    return std::make_unique<LinuxDesktopQuiet>();
}
