#include "platform/notifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
const QString DefaultAction = QStringLiteral("default");

// A service that hangs must not hold the agent: every call here is asynchronous
// except the capability query, which is made once and bounded.
constexpr int CapabilityTimeoutMs = 2000;

class DBusNotificationSender final : public NotificationSender {
    Q_OBJECT
public:
    DBusNotificationSender(const QDBusConnection& bus, QString appName) :
        bus_(bus),
        appName_(std::move(appName))
    {
        if (!bus_.isConnected())
            return;
        bus_.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                     SLOT(onActionInvoked(uint, QString)));
        bus_.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                     SLOT(onNotificationClosed(uint, uint)));
    }

    bool available() const override { return NotificationServiceOn(bus_); }

    void show(const QString& title, const QString& text, BalloonIcon icon, int timeoutMs) override
    {
        if (!bus_.isConnected()) {
            emit failed();
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
        QVariantMap hints;
        call << appName_ << currentId_ << NotificationIconName(icon) << title << bodyText(text)
             << QStringList{DefaultAction, QString()} << hints << qint32(timeoutMs);
        const quint64 serial = ++lastSerial_;
        // Until the answer names the new notification, the old one is not ours to
        // click any more.
        clickable_ = false;
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, serial](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusPendingReply<uint> reply = *w;
            onNotifyAnswered(serial, reply.isError() ? 0 : reply.value(), reply.isError());
        });
    }

    void close() override
    {
        // An answer still on its way names a notification nobody wants any more.
        closeOnAnswer_ = lastSerial_;
        clickable_ = false;
        if (currentId_ != 0) {
            closeNotification(currentId_);
            currentId_ = 0;
        }
    }

private slots:
    void onActionInvoked(uint id, const QString& action)
    {
        if (id == 0 || id != currentId_ || !clickable_)
            return;
        // Servers that know no default action report the body click as any key.
        Q_UNUSED(action);
        clickable_ = false;
        emit clicked();
    }
    void onNotificationClosed(uint id, uint reason)
    {
        Q_UNUSED(reason);
        if (id == 0 || id != currentId_)
            return;
        currentId_ = 0;
        const bool wasShowing = clickable_;
        clickable_ = false;
        if (wasShowing)
            emit closed();
    }

private:
    void onNotifyAnswered(quint64 serial, uint id, bool error)
    {
        if (serial <= closeOnAnswer_) {
            if (!error && id != 0)
                closeNotification(id);
            return;
        }
        if (serial != lastSerial_) {
            // A newer balloon was asked for meanwhile; it replaces this one unless
            // it went out before we knew this id, in which case it would pile up.
            if (!error && id != 0 && id != currentId_)
                staleIds_.append(id);
            return;
        }
        if (error || id == 0) {
            emit failed();
            return;
        }
        for (uint stale : std::as_const(staleIds_)) {
            if (stale != id)
                closeNotification(stale);
        }
        staleIds_.clear();
        currentId_ = id;
        clickable_ = true;
    }

    void closeNotification(uint id)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface,
                                                           QStringLiteral("CloseNotification"));
        call << id;
        bus_.asyncCall(call);
    }

    // Texts reach us from the portal: where the service reads markup, they are
    // escaped so that they show as written and cannot pull in links or images.
    QString bodyText(const QString& text)
    {
        if (!capabilitiesKnown_) {
            capabilitiesKnown_ = true;
            QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface,
                                                               QStringLiteral("GetCapabilities"));
            const QDBusReply<QStringList> caps = bus_.call(call, QDBus::Block, CapabilityTimeoutMs);
            // Unknown: assume markup, since an escaped text in a plain service is
            // merely less pretty, while raw text in a markup service is unsafe.
            bodyMarkup_ = !caps.isValid() || caps.value().contains(QStringLiteral("body-markup"));
        }
        return bodyMarkup_ ? text.toHtmlEscaped() : text;
    }

    QDBusConnection bus_;
    QString appName_;
    uint currentId_ = 0;
    bool clickable_ = false;
    quint64 lastSerial_ = 0;
    quint64 closeOnAnswer_ = 0;
    QList<uint> staleIds_;
    bool capabilitiesKnown_ = false;
    bool bodyMarkup_ = true;
};

} // namespace

bool NotificationServiceOn(const QDBusConnection& bus)
{
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(Service).value())
        return true;
    // Most notification daemons are started by the bus on first use.
    const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(Service);
}

std::unique_ptr<NotificationSender> MakeDBusNotificationSender(const QDBusConnection& bus, const QString& appName)
{
    return std::make_unique<DBusNotificationSender>(bus, appName);
}

#include "notifications_dbus_linux.moc"
