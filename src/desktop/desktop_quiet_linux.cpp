// GIO's headers name a struct member "signals", which Qt defines as a macro:
// they come first.
#include <gio/gio.h>

#include "desktop/desktop_quiet.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QLibrary>
#include <QVariant>
#include <optional>

namespace {

// GIO's settings reader, opened the first time it is needed: a desktop
// without GNOME never loads it, and no desktop loads it before the tray icon
// is up. Its headers give the functions' types.
struct GioSettings {
    decltype(&g_settings_schema_source_get_default) sourceGetDefault = nullptr;
    decltype(&g_settings_schema_source_lookup) sourceLookup = nullptr;
    decltype(&g_settings_schema_has_key) schemaHasKey = nullptr;
    decltype(&g_settings_schema_unref) schemaUnref = nullptr;
    decltype(&g_settings_new) settingsNew = nullptr;
    decltype(&g_settings_get_boolean) getBoolean = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;

    bool complete() const
    {
        return sourceGetDefault && sourceLookup && schemaHasKey && schemaUnref && settingsNew && getBoolean
            && objectUnref;
    }
};

template <class Function> void resolve(QLibrary& library, Function& function, const char* name)
{
    function = reinterpret_cast<Function>(library.resolve(name));
}

// Null when GIO is not there (no GNOME either, then).
const GioSettings* Gio()
{
    static const std::optional<GioSettings> gio = []() -> std::optional<GioSettings> {
        // GObject's functions come with GIO, which needs it.
        QLibrary library(QStringLiteral("gio-2.0"), 0);
        if (!library.load())
            return std::nullopt;
        GioSettings found;
        resolve(library, found.sourceGetDefault, "g_settings_schema_source_get_default");
        resolve(library, found.sourceLookup, "g_settings_schema_source_lookup");
        resolve(library, found.schemaHasKey, "g_settings_schema_has_key");
        resolve(library, found.schemaUnref, "g_settings_schema_unref");
        resolve(library, found.settingsNew, "g_settings_new");
        resolve(library, found.getBoolean, "g_settings_get_boolean");
        resolve(library, found.objectUnref, "g_object_unref");
        if (!found.complete())
            return std::nullopt;
        return found;
    }();
    return gio ? &*gio : nullptr;
}

// GNOME: banners off in the notification settings is its do-not-disturb.
// Read through GIO, which reads the desktop's own settings store; a system
// without the schema (no GNOME) has no such switch.
bool GnomeBannersOff()
{
    const GioSettings* gio = Gio();
    if (!gio)
        return false;
    GSettingsSchemaSource* source = gio->sourceGetDefault();
    if (!source)
        return false;
    GSettingsSchema* schema = gio->sourceLookup(source, "org.gnome.desktop.notifications", TRUE);
    if (!schema)
        return false;
    const bool hasKey = gio->schemaHasKey(schema, "show-banners");
    gio->schemaUnref(schema);
    if (!hasKey)
        return false;
    GSettings* settings = gio->settingsNew("org.gnome.desktop.notifications");
    const bool off = !gio->getBoolean(settings, "show-banners");
    gio->objectUnref(settings);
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
