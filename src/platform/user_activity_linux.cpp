/*
 * Answers the activity questions on a Linux desktop: the pointer from Qt unless Qt runs on
 * Wayland, and the idle time from a fixed chain of sources asked in order on each call. The D-Bus
 * sources share one class that calls a named method with no arguments and scales the number it
 * returns to milliseconds.
 */
#include "platform/user_activity.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QList>

namespace {

// A desktop service that does not answer within this is taken as absent for
// this check; the check comes every few seconds, so it must never hold long.
constexpr int DBusTimeoutMs = 500;

class DBusIdleTimeSource final : public IdleTimeSource {
public:
    DBusIdleTimeSource(const QDBusConnection& bus, QString service, QString path, QString interface, QString method,
                       qint64 unitMs) :
        bus_(bus),
        service_(std::move(service)),
        path_(std::move(path)),
        interface_(std::move(interface)),
        method_(std::move(method)),
        unitMs_(unitMs)
    {}
    std::optional<qint64> idleMs() override
    {
        if (!bus_.isConnected())
            return std::nullopt;
        QDBusMessage call = QDBusMessage::createMethodCall(service_, path_, interface_, method_);
        // Never start a service just to ask it.
        call.setAutoStartService(false);
        // Blocks the caller for at most DBusTimeoutMs; with both D-Bus services silent, one
        // inputIdleMs call can wait about a second.
        const QDBusMessage reply = bus_.call(call, QDBus::Block, DBusTimeoutMs);
        // An error reply, a timeout and an empty reply all count as no answer.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        bool ok = false;
        // A first argument that cannot be read as an unsigned number also counts as no answer.
        const qulonglong value = reply.arguments().constFirst().toULongLong(&ok);
        if (!ok)
            return std::nullopt;
        // Scales to milliseconds: a GetSessionIdleTime reply of 42 with unitMs_ of 1000 gives
        // 42000.
        return static_cast<qint64>(value) * unitMs_;
    }

private:
    QDBusConnection bus_;
    QString service_;
    QString path_;
    QString interface_;
    QString method_;
    qint64 unitMs_;
};

class DesktopUserActivity final : public UserActivity {
public:
    explicit DesktopUserActivity(const QDBusConnection& bus)
    {
        // Only the X11 source may be missing; placing it first gives it priority over both D-Bus
        // services.
        if (auto x11 = MakeX11IdleTimeSource())
            sources_.push_back(std::move(x11));
        sources_.push_back(MakeMutterIdleTimeSource(bus));
        sources_.push_back(MakeScreenSaverIdleTimeSource(bus));
    }
    std::optional<QPoint> pointerPos() override
    {
        // Wayland hands the pointer to no one but the window under it.
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            return std::nullopt;
        return QCursor::pos();
    }
    std::optional<qint64> inputIdleMs() override
    {
        for (const auto& source : sources_) {
            // The first source with a value wins; a source that fails is passed over on this call
            // only and asked again on the next.
            if (const auto ms = source->idleMs())
                return ms;
        }
        return std::nullopt;
    }

private:
    std::vector<std::unique_ptr<IdleTimeSource>> sources_;
};

} // namespace

std::unique_ptr<IdleTimeSource> MakeMutterIdleTimeSource(const QDBusConnection& sessionBus)
{
    return std::make_unique<DBusIdleTimeSource>(sessionBus, QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                                QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                                                QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                                QStringLiteral("GetIdletime"), 1);
}

std::unique_ptr<IdleTimeSource> MakeScreenSaverIdleTimeSource(const QDBusConnection& sessionBus)
{
    // The published interface counts this one in seconds.
    return std::make_unique<DBusIdleTimeSource>(
        sessionBus, QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetSessionIdleTime"), 1000);
}

std::unique_ptr<UserActivity> MakeUserActivity(const QDBusConnection& sessionBus)
{
    return std::make_unique<DesktopUserActivity>(sessionBus);
}
