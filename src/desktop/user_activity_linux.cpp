/*
 * Builds the Linux user-activity source from the idle-time sources picked for the session kind.
 * DBusIdleTimeSource makes one blocking method call and scales the reply's first argument to
 * milliseconds. DesktopUserActivity returns the first answer any source gives, and reads the
 * cursor only where the session allows it. The three MakeUserActivity forms narrow down in turn
 * from the environment to the bus to the session kind.
 */
#include "desktop/user_activity_linux.h"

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
        // A disconnected bus gives no answer, so the next source in line is asked.
        if (!bus_.isConnected())
            return std::nullopt;
        QDBusMessage call = QDBusMessage::createMethodCall(service_, path_, interface_, method_);
        // Never start a service just to ask it.
        call.setAutoStartService(false);
        // The caller is blocked for at most DBusTimeoutMs. An error reply, a time-out or an empty
        // argument list all count as no answer.
        const QDBusMessage reply = bus_.call(call, QDBus::Block, DBusTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        bool ok = false;
        // A first argument that does not convert to an unsigned integer counts as no answer, not
        // as zero idle time.
        const qulonglong value = reply.arguments().constFirst().toULongLong(&ok);
        if (!ok)
            return std::nullopt;
        // The value is scaled by the unit. For example, a reply of 7 from a source counting
        // seconds (unitMs 1000) gives 7000.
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
    DesktopUserActivity(bool pointerReadable, std::vector<std::unique_ptr<IdleTimeSource>> sources) :
        pointerReadable_(pointerReadable),
        sources_(std::move(sources))
    {}
    std::optional<QPoint> pointerPos() override
    {
        if (!pointerReadable_)
            return std::nullopt;
        return QCursor::pos();
    }
    std::optional<qint64> inputIdleMs() override
    {
        // Sources are asked in the order ChooseIdleTimeSources gave. Each call starts again from
        // the first, so an earlier source that begins answering later takes over. With no sources
        // at all, the answer is unknown.
        for (const auto& source : sources_) {
            if (const auto ms = source->idleMs())
                return ms;
        }
        return std::nullopt;
    }

private:
    bool pointerReadable_;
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

std::unique_ptr<IdleTimeSource> MakeKdeScreenSaverIdleTimeSource(const QDBusConnection& sessionBus)
{
    // The screen locker's own path; it counts in milliseconds there.
    return std::make_unique<DBusIdleTimeSource>(
        sessionBus, QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetSessionIdleTime"), 1);
}

std::unique_ptr<IdleTimeSource> MakeScreenSaverIdleTimeSource(const QDBusConnection& sessionBus)
{
    // The published interface counts this one in seconds.
    return std::make_unique<DBusIdleTimeSource>(
        sessionBus, QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetSessionIdleTime"), 1000);
}

std::unique_ptr<UserActivity> MakeUserActivity(const QDBusConnection& sessionBus, SessionKind kind)
{
    IdleTimeSourceMakers makers;
    makers.x11 = [] { return MakeX11IdleTimeSource(); };
    makers.wayland = [] { return MakeWaylandIdleTimeSource(); };
    // These makers hold a reference to sessionBus. ChooseIdleTimeSources runs every one of them
    // before this function returns, and each D-Bus source keeps its own copy of the connection.
    makers.gnome = [&sessionBus] { return MakeMutterIdleTimeSource(sessionBus); };
    makers.kde = [&sessionBus] { return MakeKdeScreenSaverIdleTimeSource(sessionBus); };
    makers.screenSaver = [&sessionBus] { return MakeScreenSaverIdleTimeSource(sessionBus); };
    // The pointer counts as readable only if neither the session kind nor Qt's platform name says
    // Wayland.
    return std::make_unique<DesktopUserActivity>(PointerReadable(kind, QGuiApplication::platformName()),
                                                 ChooseIdleTimeSources(kind, makers));
}

std::unique_ptr<UserActivity> MakeUserActivity(const QDBusConnection& sessionBus)
{
    return MakeUserActivity(
        sessionBus, SessionKindFrom(qEnvironmentVariable("XDG_SESSION_TYPE"), qEnvironmentVariable("WAYLAND_DISPLAY")));
}

std::unique_ptr<UserActivity> MakeUserActivity()
{
    return MakeUserActivity(QDBusConnection::sessionBus());
}
