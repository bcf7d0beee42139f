#include "desktop/notifications_dbus_linux.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <array>
#include <chrono>
#include <limits>
#include <optional>
#include <thread>

#include "platform/steady_clock.h"

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
const QString DefaultAction = QStringLiteral("default");
// Services that draw a button per action draw none for an empty label, and
// there a click on the body only closes the balloon. "確認" is what a click
// means on every balloon the agent shows: the news and the states are seen,
// and the question whether to be present again is confirmed.
const QString DefaultActionLabel = QStringLiteral("確認");

// A service that hangs must not hold the agent: every call here is asynchronous
// except the capability query, which is made once and bounded, and the wait
// for an answer a new notification is to replace, bounded more tightly still.
constexpr int CapabilityTimeoutMs = 2000;
// The bus gives up on an answer after 25 seconds and the id it would have
// named is lost, so a notification shown that late could never be taken down.
// The answer is awaited without end; the agent's own deadline decides when
// the caller shows the balloon another way.
constexpr int NoBusTimeout = std::numeric_limits<int>::max();

// Cheap bounds on what reaches the service, the same counts as the tray
// balloon's (its bytes are never fewer than its characters), so texts cut
// there pass unchanged.
constexpr qsizetype SummaryMaxUnits = 63;
constexpr qsizetype BodyMaxUnits = 255;

QString CutTo(const QString& text, qsizetype units)
{
    if (text.size() <= units)
        return text;
    // Never half a character outside the basic plane.
    if (text.at(units - 1).isHighSurrogate())
        --units;
    return text.left(units);
}

class DBusNotificationSender final : public NotificationSender {
    Q_OBJECT
public:
    DBusNotificationSender(const QDBusConnection& bus, QString appName, NotificationTiming timing) :
        bus_(bus),
        appName_(std::move(appName)),
        clock_(timing.clock ? timing.clock : &ownClock_),
        answerWaitMs_(timing.answerWaitMs)
    {
        for (std::size_t i = 0; i < lanes_.size(); ++i) {
            Lane& lane = lanes_[i];
            lane.kind = static_cast<Kind>(i);
            lane.deadline = new QTimer(this);
            lane.deadline->setSingleShot(true);
            lane.deadline->setInterval(timing.answerDeadlineMs);
            connect(lane.deadline, &QTimer::timeout, this, [this, &lane] { onDeadline(lane); });
        }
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
        clickable_ = false;
        ask(balloon(), {title, text, icon, timeoutMs, clock_->nowMs()});
    }

    void showNotice(const QString& title, const QString& text, BalloonIcon icon, int timeoutMs) override
    {
        ask(notice(), {title, text, icon, timeoutMs, clock_->nowMs()});
    }

    void close() override
    {
        Lane& lane = balloon();
        clickable_ = false;
        lane.deadline->stop();
        lane.held.reset();
        // An answer still on its way names a notification nobody wants any more.
        lane.sentWanted = false;
        if (lane.shownId != 0)
            closeNotification(std::exchange(lane.shownId, 0));
    }

private slots:
    void onActionInvoked(uint id, const QString& action)
    {
        if (id == 0 || id != balloon().shownId || !clickable_)
            return;
        // Servers that know no default action report the body click as any key.
        Q_UNUSED(action);
        clickable_ = false;
        emit clicked();
    }
    void onNotificationClosed(uint id, uint reason)
    {
        if (id == 0)
            return;
        if (id == notice().shownId)
            notice().shownId = 0;
        if (id != balloon().shownId)
            return;
        balloon().shownId = 0;
        if (!std::exchange(clickable_, false))
            return;
        // 2: the user closed it, which is also all a body click does on some
        // desktops. After a click it is not ours any more (clickable_ is off).
        if (reason == 2)
            emit dismissed();
        else
            emit closed();
    }

private:
    enum class Kind { Balloon, Notice };

    struct Request {
        QString title;
        QString text;
        BalloonIcon icon;
        int timeoutMs;
        qint64 askedAt;
    };

    // One notification of ours and the requests for it. At most one Notify is
    // on its way: a newer request waits for its answer and then replaces the
    // notification it names in place.
    struct Lane {
        Kind kind = Kind::Balloon;
        uint shownId = 0;
        bool inFlight = false;
        std::optional<QDBusPendingCall> call;
        QDBusPendingCallWatcher* watcher = nullptr;
        Request sent{};
        // Off once the request on its way was closed by the caller or given up.
        bool sentWanted = false;
        // The answer deadline passed with the request still on its way.
        bool overdue = false;
        std::optional<Request> held;
        QTimer* deadline = nullptr;
    };

    Lane& balloon() { return lanes_[0]; }
    Lane& notice() { return lanes_[1]; }

    void ask(Lane& lane, Request request)
    {
        if (!bus_.isConnected()) {
            reportFailed(lane);
            return;
        }
        if (lane.inFlight) {
            // The newer request makes the one still waiting pointless, and the
            // answer on its way too, but for the id it names.
            lane.held.reset();
            if (answerIn(lane, lane.overdue ? 0 : answerWaitMs_))
                takeAnswer(lane, true);
        }
        if (lane.inFlight) {
            if (lane.overdue) {
                // The service hangs: a request queued behind it would only show late.
                reportFailed(lane);
                return;
            }
            lane.held = std::move(request);
            if (!lane.deadline->isActive())
                lane.deadline->start();
            return;
        }
        send(lane, std::move(request), lane.shownId);
    }

    void send(Lane& lane, Request request, uint replaces)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
        const QStringList actions = lane.kind == Kind::Balloon ? QStringList{DefaultAction, DefaultActionLabel}
                                                               : QStringList{};
        call << appName_ << replaces << NotificationIconName(request.icon) << CutTo(request.title, SummaryMaxUnits)
             << bodyText(CutTo(request.text, BodyMaxUnits)) << actions << QVariantMap() << qint32(request.timeoutMs);
        lane.inFlight = true;
        lane.sent = std::move(request);
        lane.sentWanted = true;
        lane.overdue = false;
        lane.deadline->start();
        // Until the answer names the new notification, the old one is not ours
        // to click any more.
        if (lane.kind == Kind::Balloon)
            clickable_ = false;
        lane.call = bus_.asyncCall(call, NoBusTimeout);
        lane.watcher = new QDBusPendingCallWatcher(*lane.call, this);
        connect(lane.watcher, &QDBusPendingCallWatcher::finished, this, [this, &lane](QDBusPendingCallWatcher* w) {
            // Taken already by a newer request.
            if (w == lane.watcher)
                takeAnswer(lane, false);
        });
    }

    // Whether the answer to the Notify on its way is in, waiting up to
    // `waitMs` for it. The bus reads it on a thread of its own, so it may be in
    // though this thread has not handled it yet.
    bool answerIn(const Lane& lane, int waitMs) const
    {
        const QDeadlineTimer until(waitMs);
        while (!lane.call->isFinished()) {
            if (until.hasExpired())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // `superseded`: a newer request goes out at once; only the id counts.
    void takeAnswer(Lane& lane, bool superseded)
    {
        lane.watcher->deleteLater();
        lane.watcher = nullptr;
        const QDBusPendingReply<uint> reply = *std::exchange(lane.call, std::nullopt);
        const uint id = reply.isError() ? 0 : reply.value();
        if (superseded) {
            lane.inFlight = false;
            lane.deadline->stop();
            if (std::exchange(lane.overdue, false))
                takeDown(lane, id);
            else if (id != 0)
                adopt(lane, id);
            return;
        }
        onAnswered(lane, id);
    }

    void onDeadline(Lane& lane)
    {
        if (!lane.inFlight)
            return;
        lane.overdue = true;
        lane.sentWanted = false;
        lane.held.reset();
        reportFailed(lane);
    }

    // id 0: refused, or the service went away before it answered.
    void onAnswered(Lane& lane, uint id)
    {
        lane.inFlight = false;
        if (std::exchange(lane.overdue, false)) {
            // The caller has shown it another way long since.
            takeDown(lane, id);
            return;
        }
        if (lane.held) {
            Request next = *std::exchange(lane.held, std::nullopt);
            if (id != 0)
                adopt(lane, id);
            if (passed(next)) {
                lane.deadline->stop();
                takeDown(lane, 0);
                reportGone(lane);
                return;
            }
            send(lane, std::move(next), lane.shownId);
            return;
        }
        lane.deadline->stop();
        if (!lane.sentWanted) {
            takeDown(lane, id);
            return;
        }
        if (id == 0) {
            reportFailed(lane);
            return;
        }
        adopt(lane, id);
        if (passed(lane.sent)) {
            takeDown(lane, 0);
            reportGone(lane);
            return;
        }
        if (lane.kind == Kind::Balloon)
            clickable_ = true;
    }

    // The notification the service names is ours now; one it did not replace
    // would only pile up.
    void adopt(Lane& lane, uint id)
    {
        if (lane.shownId != 0 && lane.shownId != id)
            closeNotification(lane.shownId);
        lane.shownId = id;
    }

    // Closes the notification named (0: none) and the one the lane shows.
    void takeDown(Lane& lane, uint id)
    {
        if (id != 0)
            closeNotification(id);
        if (lane.shownId != 0 && lane.shownId != id)
            closeNotification(lane.shownId);
        lane.shownId = 0;
    }

    // A notification whose time is over by the time it could show is not shown.
    bool passed(const Request& request) const
    {
        return request.timeoutMs > 0 && clock_->nowMs() - request.askedAt >= request.timeoutMs;
    }

    void reportFailed(const Lane& lane)
    {
        if (lane.kind == Kind::Balloon)
            emit failed();
        else
            emit noticeFailed();
    }

    void reportGone(const Lane& lane)
    {
        if (lane.kind == Kind::Balloon)
            emit closed();
    }

    void closeNotification(uint id)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface,
                                                           QStringLiteral("CloseNotification"));
        call << id;
        bus_.asyncCall(call);
    }

    // Texts reach us from the portal: where the service reads markup, the body
    // is escaped so that it shows as written and cannot pull in links or
    // images. The summary is plain text by the protocol and goes as it is.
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
    MonotonicClock ownClock_;
    const SteadyClock* clock_;
    std::array<Lane, 2> lanes_;
    bool clickable_ = false;
    int answerWaitMs_;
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

bool NotificationServiceOn()
{
    return NotificationServiceOn(QDBusConnection::sessionBus());
}

std::unique_ptr<NotificationSender> MakeDBusNotificationSender(const QDBusConnection& bus, const QString& appName,
                                                               NotificationTiming timing)
{
    return std::make_unique<DBusNotificationSender>(bus, appName, timing);
}

#include "notifications_dbus_linux.moc"
