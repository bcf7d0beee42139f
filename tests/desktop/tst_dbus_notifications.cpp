// The notification sender against a stand-in notification service on a private
// message bus of its own (never the session's).
#include <QtTest>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QMutex>
#include <QProcess>
#include <QThread>

#include "fakes/fake_desktop.h"
#include "fakes/private_bus.h"
#include "desktop/notifications_dbus_linux.h"

#include <csignal>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString ObjectPath = QStringLiteral("/org/freedesktop/Notifications");

// Answers like a notification daemon; runs on a thread of its own so the
// sender may make its one blocking call. It can hold its answers to Notify, as
// a daemon that hangs does, and give them all later.
class FakeNotificationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString app;
        uint replaces;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        int timeout;
        uint id = 0;
    };

    // The notifications answered, in the order they were answered.
    QList<Call> calls() const
    {
        QMutexLocker lock(&mutex_);
        return calls_;
    }
    // Every Notify that arrived, answered or not.
    int received() const
    {
        QMutexLocker lock(&mutex_);
        return received_;
    }
    QList<uint> closed() const
    {
        QMutexLocker lock(&mutex_);
        return closed_;
    }
    // What shows: id -> body.
    QMap<uint, QString> open() const
    {
        QMutexLocker lock(&mutex_);
        return open_;
    }
    void setCapabilities(const QStringList& caps)
    {
        QMutexLocker lock(&mutex_);
        caps_ = caps;
    }
    void setRefusing(bool refusing)
    {
        QMutexLocker lock(&mutex_);
        refusing_ = refusing;
    }
    void setHolding(bool holding)
    {
        QMutexLocker lock(&mutex_);
        holding_ = holding;
    }
    // Answers every Notify held so far, in the order they came.
    void release()
    {
        QMutexLocker lock(&mutex_);
        holding_ = false;
        for (const Held& held : std::as_const(held_))
            answer(held.message, held.call, held.refused);
        held_.clear();
    }
    void reset()
    {
        QMutexLocker lock(&mutex_);
        calls_.clear();
        closed_.clear();
        open_.clear();
        held_.clear();
        received_ = 0;
        caps_ = QStringList{QStringLiteral("actions"), QStringLiteral("body")};
        refusing_ = false;
        holding_ = false;
    }

public slots:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        Q_UNUSED(hints);
        QMutexLocker lock(&mutex_);
        ++received_;
        setDelayedReply(true);
        const Call call{app, replaces, icon, summary, body, actions, timeout};
        if (holding_)
            held_.append({message(), call, refusing_});
        else
            answer(message(), call, refusing_);
        return 0;
    }
    void CloseNotification(uint id)
    {
        QMutexLocker lock(&mutex_);
        closed_.append(id);
        if (open_.remove(id))
            emit NotificationClosed(id, 3);
    }
    QStringList GetCapabilities()
    {
        QMutexLocker lock(&mutex_);
        return caps_;
    }
    // The notification goes by itself (1: expired, 2: the user closed it).
    void end(uint id, uint reason)
    {
        QMutexLocker lock(&mutex_);
        open_.remove(id);
        emit NotificationClosed(id, reason);
    }

signals:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    struct Held {
        QDBusMessage message;
        Call call;
        bool refused;
    };

    void answer(const QDBusMessage& message, Call call, bool refuse)
    {
        QDBusConnection bus(QStringLiteral("service"));
        if (refuse) {
            bus.send(message.createErrorReply(QDBusError::Failed, QStringLiteral("refused")));
            return;
        }
        call.id = call.replaces != 0 && open_.contains(call.replaces) ? call.replaces : ++lastId_;
        open_[call.id] = call.body;
        calls_.append(call);
        bus.send(message.createReply(call.id));
    }

    mutable QMutex mutex_;
    QList<Call> calls_;
    int received_ = 0;
    QList<uint> closed_;
    QMap<uint, QString> open_;
    QList<Held> held_;
    QStringList caps_{QStringLiteral("actions"), QStringLiteral("body")};
    bool refusing_ = false;
    bool holding_ = false;
    uint lastId_ = 40;
};

} // namespace

class TestDBusNotifications : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void notificationCarriesTheBalloon();
    void newerReplacesOlder();
    void quickSuccessionLeavesOne_data();
    void quickSuccessionLeavesOne();
    void sentWhileTheThreadIsHeld();
    void clickOnTheCurrentOneOnly();
    void endings_data();
    void endings();
    void closeTakesItDown();
    void closeBeforeTheAnswer_data();
    void closeBeforeTheAnswer();
    void noticeStandsApart();
    void markupEscapedWhereRead_data();
    void markupEscapedWhereRead();
    void longTextsAreCut();
    void refusalIsReported();
    void noServiceIsReported();
    void hungServiceFallsBack();
    void lateAnswerPastItsMoment_data();
    void lateAnswerPastItsMoment();

private:
    void settle();
    void userClicks(uint id);
    void serviceEnds(uint id, uint reason);
    void remakeSender(NotificationTiming timing);

    PrivateBus bus;
    QString address;
    QThread serviceThread;
    FakeNotificationService* service = nullptr;
    std::unique_ptr<NotificationSender> sender;
    FakeClock clock;
    int connections = 0;
    QString clientName;
};

void TestDBusNotifications::initTestCase()
{
    if (!PrivateBus::available())
        QSKIP("dbus-daemon is not installed");
    QVERIFY2(bus.start(), qPrintable(bus.error()));
    address = bus.address();
    QVERIFY(!address.isEmpty());

    service = new FakeNotificationService;
    service->moveToThread(&serviceThread);
    serviceThread.start();
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("service"));
    QVERIFY(bus.isConnected());
    // Registered from its own thread: the bus hangs helpers onto the object.
    bool registered = false;
    QMetaObject::invokeMethod(
        service,
        [&] {
            registered = bus.registerObject(ObjectPath, service,
                                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
        },
        Qt::BlockingQueuedConnection);
    QVERIFY(registered);
}

void TestDBusNotifications::cleanupTestCase()
{
    if (service) {
        QMetaObject::invokeMethod(
            service,
            [s = service] {
                QDBusConnection(QStringLiteral("service")).unregisterObject(ObjectPath);
                delete s;
            },
            Qt::BlockingQueuedConnection);
        service = nullptr;
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    serviceThread.quit();
    serviceThread.wait();
    bus.stop();
}

void TestDBusNotifications::init()
{
    QDBusConnection bus(QStringLiteral("service"));
    bus.registerService(Service);
    service->reset();
    clientName = QStringLiteral("client%1").arg(++connections);
    QDBusConnection::connectToBus(address, clientName);
    // A deadline no test run reaches, unless a test sets its own, and no
    // waiting for an answer that is not in.
    remakeSender({&clock, 600'000, 0});
}

void TestDBusNotifications::cleanup()
{
    sender.reset();
    QDBusConnection::disconnectFromBus(clientName);
}

void TestDBusNotifications::remakeSender(NotificationTiming timing)
{
    sender.reset();
    sender = MakeDBusNotificationSender(QDBusConnection(clientName), QStringLiteral("KorvelPop"), timing);
}

// Waits until every message between sender and service has been dealt with: a
// blocking round trip to the service, then the sender's queued answers; twice,
// for the requests the sender sends on an answer.
void TestDBusNotifications::settle()
{
    QDBusConnection bus(clientName);
    for (int round = 0; round < 2; ++round) {
        bus.call(QDBusMessage::createMethodCall(Service, ObjectPath, Service, QStringLiteral("GetCapabilities")));
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
}

void TestDBusNotifications::userClicks(uint id)
{
    QMetaObject::invokeMethod(service, [s = service, id] { emit s->ActionInvoked(id, QStringLiteral("default")); });
    settle();
}

void TestDBusNotifications::serviceEnds(uint id, uint reason)
{
    QMetaObject::invokeMethod(service, [s = service, id, reason] { s->end(id, reason); });
    settle();
}

void TestDBusNotifications::notificationCarriesTheBalloon()
{
    QVERIFY(sender->available());
    sender->show(QStringLiteral("Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ"), QStringLiteral("メッセージがあります"),
                 BalloonIcon::Information, 10000);
    settle();
    const auto calls = service->calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].app, QStringLiteral("KorvelPop"));
    QCOMPARE(calls[0].replaces, 0u);
    QCOMPARE(calls[0].icon, QStringLiteral("dialog-information"));
    QCOMPARE(calls[0].summary, QStringLiteral("Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ"));
    QCOMPARE(calls[0].body, QStringLiteral("メッセージがあります"));
    // A labelled action: services that draw buttons draw none for an empty label.
    QCOMPARE(calls[0].actions, (QStringList{QStringLiteral("default"), QStringLiteral("確認")}));
    QCOMPARE(calls[0].timeout, 10000);

    sender->show(QStringLiteral("t"), QStringLiteral("x"), BalloonIcon::Error, 30000);
    settle();
    sender->show(QStringLiteral("t"), QStringLiteral("x"), BalloonIcon::None, 10000);
    settle();
    QCOMPARE(service->calls().at(1).icon, QStringLiteral("dialog-error"));
    QCOMPARE(service->calls().at(2).icon, QString());
}

void TestDBusNotifications::newerReplacesOlder()
{
    sender->show(QStringLiteral("t"), QStringLiteral("first"), BalloonIcon::Information, 10000);
    settle();
    const uint first = service->calls().last().id;
    sender->show(QStringLiteral("t"), QStringLiteral("second"), BalloonIcon::Information, 10000);
    settle();
    QCOMPARE(service->calls().last().replaces, first);
    QCOMPARE(service->open().size(), 1);
    QCOMPARE(service->open().first(), QStringLiteral("second"));
}

void TestDBusNotifications::quickSuccessionLeavesOne_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("two") << QStringList{QStringLiteral("first"), QStringLiteral("second")};
    QTest::newRow("three") << QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")};
}

void TestDBusNotifications::quickSuccessionLeavesOne()
{
    // The later ones are asked for before the first is answered: the newest
    // waits for the first one's id and replaces it in place, so that nothing
    // has to be closed (closing one a moment later took the new one with it on
    // some desktops). Those in between are never shown.
    QFETCH(QStringList, texts);
    QSignalSpy failed(sender.get(), &NotificationSender::failed);
    service->setHolding(true);
    for (const QString& text : std::as_const(texts))
        sender->show(QStringLiteral("t"), text, BalloonIcon::Information, 10000);
    settle();
    QCOMPARE(service->received(), 1);
    service->release();
    settle();
    const auto calls = service->calls();
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].body, texts.first());
    QCOMPARE(calls[1].body, texts.last());
    QCOMPARE(calls[1].replaces, calls[0].id);
    QVERIFY(service->closed().isEmpty());
    QCOMPARE(service->open().size(), 1);
    QCOMPARE(service->open().first(), texts.last());
    QCOMPARE(failed.size(), 0);

    // It is the one the clicks are for.
    QSignalSpy clicked(sender.get(), &NotificationSender::clicked);
    userClicks(calls[1].id);
    QCOMPARE(clicked.size(), 1);
}

void TestDBusNotifications::sentWhileTheThreadIsHeld()
{
    // The agent holds its thread on purpose (a pause after a presence change,
    // a service call): an answer that is in by then counts, though no event
    // has been handled, and the next balloon goes out at once, in its place.
    QDBusConnection client(clientName);
    const auto roundTrip = [&] {
        client.call(QDBusMessage::createMethodCall(Service, ObjectPath, Service, QStringLiteral("GetCapabilities")));
    };
    sender->show(QStringLiteral("t"), QStringLiteral("see you"), BalloonIcon::Information, 10000);
    roundTrip();
    sender->close();
    sender->show(QStringLiteral("t"), QStringLiteral("away"), BalloonIcon::Information, 10000);
    roundTrip();
    QCOMPARE(service->received(), 2);
    const auto calls = service->calls();
    QCOMPARE(calls.last().replaces, calls.first().id);
    settle();
    QCOMPARE(service->open().values(), QStringList{QStringLiteral("away")});
    QVERIFY(service->closed().isEmpty());
}

void TestDBusNotifications::clickOnTheCurrentOneOnly()
{
    QSignalSpy clicked(sender.get(), &NotificationSender::clicked);
    sender->show(QStringLiteral("t"), QStringLiteral("first"), BalloonIcon::Information, 10000);
    settle();
    const uint id = service->calls().last().id;
    userClicks(id + 100); // somebody else's
    QCOMPARE(clicked.size(), 0);
    userClicks(id);
    QCOMPARE(clicked.size(), 1);
    userClicks(id); // once only
    QCOMPARE(clicked.size(), 1);
}

void TestDBusNotifications::endings_data()
{
    QTest::addColumn<bool>("clickFirst");
    QTest::addColumn<uint>("reason");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("dismissals");
    QTest::addColumn<int>("closes");
    QTest::newRow("expired") << false << 1u << 0 << 0 << 1;
    // A click on the body where the service knows no default action.
    QTest::newRow("closed by the user") << false << 2u << 0 << 1 << 0;
    QTest::newRow("closed by another program") << false << 3u << 0 << 0 << 1;
    // The service closes it after the action, with the user's reason.
    QTest::newRow("chosen, then closed") << true << 2u << 1 << 0 << 0;
}

void TestDBusNotifications::endings()
{
    QFETCH(bool, clickFirst);
    QFETCH(uint, reason);
    QSignalSpy clicked(sender.get(), &NotificationSender::clicked);
    QSignalSpy dismissed(sender.get(), &NotificationSender::dismissed);
    QSignalSpy closed(sender.get(), &NotificationSender::closed);
    sender->show(QStringLiteral("t"), QStringLiteral("x"), BalloonIcon::Information, 10000);
    settle();
    const uint id = service->calls().last().id;
    serviceEnds(id + 100, reason); // somebody else's
    QCOMPARE(dismissed.size() + closed.size(), 0);
    if (clickFirst)
        userClicks(id);
    serviceEnds(id, reason);
    QTEST(int(clicked.size()), "clicks");
    QTEST(int(dismissed.size()), "dismissals");
    QTEST(int(closed.size()), "closes");
    // Gone is gone: no second word about it.
    serviceEnds(id, reason);
    userClicks(id);
    QCOMPARE(int(clicked.size() + dismissed.size() + closed.size()), 1);
}

void TestDBusNotifications::closeTakesItDown()
{
    QSignalSpy closed(sender.get(), &NotificationSender::closed);
    sender->show(QStringLiteral("t"), QStringLiteral("x"), BalloonIcon::Information, 10000);
    settle();
    const uint id = service->calls().last().id;
    sender->close();
    settle();
    QVERIFY(service->closed().contains(id));
    QVERIFY(service->open().isEmpty());
    QCOMPARE(closed.size(), 0); // taken down by us, not by the user or the time-out
    sender->close();            // nothing shown: nothing sent
    settle();
    QCOMPARE(service->closed().count(id), 1);
}

void TestDBusNotifications::closeBeforeTheAnswer_data()
{
    QTest::addColumn<int>("shows");
    QTest::newRow("one") << 1;
    QTest::newRow("a newer one waiting") << 2;
}

void TestDBusNotifications::closeBeforeTheAnswer()
{
    QFETCH(int, shows);
    QSignalSpy failed(sender.get(), &NotificationSender::failed);
    service->setHolding(true);
    for (int i = 0; i < shows; ++i)
        sender->show(QStringLiteral("t"), QStringLiteral("x"), BalloonIcon::Information, 10000);
    sender->close();
    settle();
    service->release();
    settle();
    QVERIFY(service->open().isEmpty());
    QCOMPARE(service->received(), 1);
    QCOMPARE(failed.size(), 0);
}

void TestDBusNotifications::noticeStandsApart()
{
    QSignalSpy clicked(sender.get(), &NotificationSender::clicked);
    QSignalSpy closed(sender.get(), &NotificationSender::closed);
    sender->show(QStringLiteral("t"), QStringLiteral("status"), BalloonIcon::Information, 10000);
    settle();
    const uint balloon = service->calls().last().id;

    sender->showNotice(QStringLiteral("t"), QStringLiteral("notice"), BalloonIcon::Warning, 30000);
    settle();
    auto call = service->calls().last();
    QCOMPARE(call.replaces, 0u);
    QVERIFY(call.actions.isEmpty());
    QCOMPARE(call.icon, QStringLiteral("dialog-warning"));
    QCOMPARE(call.timeout, 30000);
    const uint notice = call.id;
    QCOMPARE(service->open().size(), 2);

    // Not clickable, and its end is no word about the balloon.
    userClicks(notice);
    serviceEnds(notice, 1);
    QCOMPARE(clicked.size() + closed.size(), 0);

    // A new notice replaces the notice in place, a new balloon the balloon;
    // closing the balloon leaves the notice.
    sender->showNotice(QStringLiteral("t"), QStringLiteral("notice 2"), BalloonIcon::Warning, 30000);
    settle();
    const uint notice2 = service->calls().last().id;
    sender->showNotice(QStringLiteral("t"), QStringLiteral("notice 3"), BalloonIcon::Warning, 30000);
    sender->show(QStringLiteral("t"), QStringLiteral("status 2"), BalloonIcon::Information, 10000);
    settle();
    QCOMPARE(service->open(),
             (QMap<uint, QString>{{balloon, QStringLiteral("status 2")}, {notice2, QStringLiteral("notice 3")}}));
    sender->close();
    settle();
    QCOMPARE(service->open().keys(), QList<uint>{notice2});
    QCOMPARE(clicked.size() + closed.size(), 0);
}

void TestDBusNotifications::markupEscapedWhereRead_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QString>("body");
    const QStringList plain{QStringLiteral("actions"), QStringLiteral("body")};
    QTest::newRow("plain text service") << plain << QStringLiteral("<a href=\"x\">R&D</a>");
    QTest::newRow("markup service") << (plain + QStringList{QStringLiteral("body-markup")})
                                    << QStringLiteral("&lt;a href=&quot;x&quot;&gt;R&amp;D&lt;/a&gt;");
}

void TestDBusNotifications::markupEscapedWhereRead()
{
    // The summary is plain text by the protocol, whatever the body may hold:
    // escaped, it would show its entities.
    QFETCH(QStringList, capabilities);
    QFETCH(QString, body);
    service->setCapabilities(capabilities);
    const QString text = QStringLiteral("<a href=\"x\">R&D</a>");
    sender->show(text, text, BalloonIcon::Information, 10000);
    sender->showNotice(text, text, BalloonIcon::Information, 10000);
    settle();
    const auto calls = service->calls();
    QCOMPARE(calls.size(), 2);
    for (const auto& call : calls) {
        QCOMPARE(call.body, body);
        QCOMPARE(call.summary, text);
    }
}

void TestDBusNotifications::longTextsAreCut()
{
    service->setCapabilities({QStringLiteral("body"), QStringLiteral("body-markup")});
    // A character outside the basic plane straddles each limit.
    const QString wide = QStringLiteral("𠮷");
    const QString title = QString(62, QLatin1Char('t')) + wide + QStringLiteral("tail");
    const QString text = QString(254, QLatin1Char('&')) + wide + QStringLiteral("tail");
    sender->show(title, text, BalloonIcon::Information, 10000);
    sender->showNotice(title, text, BalloonIcon::Information, 10000);
    settle();
    const auto calls = service->calls();
    QCOMPARE(calls.size(), 2);
    for (const auto& call : calls) {
        QCOMPARE(call.summary, QString(62, QLatin1Char('t')));
        // Cut as written, then escaped: the cut never splits an entity.
        QCOMPARE(call.body, QString(254, QLatin1Char('&')).toHtmlEscaped());
    }
    // Within the limits, nothing is cut.
    sender->show(title.left(61) + wide, text.left(253) + wide, BalloonIcon::Information, 10000);
    settle();
    QCOMPARE(service->calls().last().summary, title.left(61) + wide);
    QCOMPARE(service->calls().last().body, (text.left(253) + wide).toHtmlEscaped());
}

void TestDBusNotifications::refusalIsReported()
{
    QSignalSpy failed(sender.get(), &NotificationSender::failed);
    QSignalSpy noticeFailed(sender.get(), &NotificationSender::noticeFailed);
    service->setRefusing(true);
    sender->show(QStringLiteral("t"), QStringLiteral("x"), BalloonIcon::Information, 10000);
    settle();
    QCOMPARE(failed.size(), 1);
    QCOMPARE(noticeFailed.size(), 0);
    sender->showNotice(QStringLiteral("t"), QStringLiteral("x"), BalloonIcon::Information, 10000);
    settle();
    QCOMPARE(failed.size(), 1);
    QCOMPARE(noticeFailed.size(), 1);

    // Refused and asked again meanwhile: the newer one goes out, not a failure.
    service->setHolding(true);
    sender->show(QStringLiteral("t"), QStringLiteral("x"), BalloonIcon::Information, 10000);
    sender->show(QStringLiteral("t"), QStringLiteral("y"), BalloonIcon::Information, 10000);
    settle();
    service->setRefusing(false); // for "y": "x" came while it refused
    service->release();
    settle();
    QCOMPARE(failed.size(), 1);
    QCOMPARE(service->open().values(), QStringList{QStringLiteral("y")});
}

void TestDBusNotifications::noServiceIsReported()
{
    QDBusConnection(QStringLiteral("service")).unregisterService(Service);
    settle();
    QVERIFY(!sender->available());
    QSignalSpy failed(sender.get(), &NotificationSender::failed);
    sender->show(QStringLiteral("t"), QStringLiteral("x"), BalloonIcon::Information, 10000);
    QTRY_COMPARE(failed.size(), 1);
}

void TestDBusNotifications::hungServiceFallsBack()
{
    // No time to wait for: the answer is due at once, and the service holds it.
    remakeSender({&clock, 0, 0});
    QSignalSpy failed(sender.get(), &NotificationSender::failed);
    QSignalSpy noticeFailed(sender.get(), &NotificationSender::noticeFailed);
    service->setHolding(true);
    sender->show(QStringLiteral("t"), QStringLiteral("late"), BalloonIcon::Information, 10000);
    sender->show(QStringLiteral("t"), QStringLiteral("later"), BalloonIcon::Information, 10000);
    sender->showNotice(QStringLiteral("t"), QStringLiteral("notice"), BalloonIcon::Warning, 30000);
    QTRY_COMPARE(failed.size(), 1);
    QTRY_COMPARE(noticeFailed.size(), 1);
    // Still hung: the next one fails at once instead of queueing behind it.
    sender->show(QStringLiteral("t"), QStringLiteral("meanwhile"), BalloonIcon::Information, 10000);
    QCOMPARE(failed.size(), 2);
    settle();
    QCOMPARE(service->received(), 2); // "later" and "meanwhile" never went out

    // The service comes back: what it shows so late is taken down at once.
    service->release();
    settle();
    QCOMPARE(service->calls().size(), 2);
    QVERIFY(service->open().isEmpty());
    QCOMPARE(failed.size(), 2);
    QCOMPARE(noticeFailed.size(), 1);

    // And it is used again as before.
    remakeSender({&clock, 600'000, 0});
    sender->show(QStringLiteral("t"), QStringLiteral("again"), BalloonIcon::Information, 10000);
    settle();
    QCOMPARE(service->open().values(), QStringList{QStringLiteral("again")});
}

void TestDBusNotifications::lateAnswerPastItsMoment_data()
{
    QTest::addColumn<bool>("newerWaiting");
    QTest::addColumn<int>("answeredAfterMs");
    QTest::addColumn<QString>("showing");
    QTest::newRow("in time") << false << 900 << QStringLiteral("first");
    QTest::newRow("past its time") << false << 1000 << QString();
    QTest::newRow("newer one, in time") << true << 900 << QStringLiteral("second");
    QTest::newRow("newer one, past its time") << true << 1000 << QString();
}

void TestDBusNotifications::lateAnswerPastItsMoment()
{
    QFETCH(bool, newerWaiting);
    QFETCH(int, answeredAfterMs);
    QFETCH(QString, showing);
    QSignalSpy closed(sender.get(), &NotificationSender::closed);
    QSignalSpy failed(sender.get(), &NotificationSender::failed);
    service->setHolding(true);
    sender->show(QStringLiteral("t"), QStringLiteral("first"), BalloonIcon::Information, 1000);
    if (newerWaiting)
        sender->show(QStringLiteral("t"), QStringLiteral("second"), BalloonIcon::Information, 1000);
    settle();
    clock.now += answeredAfterMs;
    service->release();
    settle();
    QCOMPARE(service->open().values(), showing.isEmpty() ? QStringList() : QStringList{showing});
    // A balloon whose time passed unseen has gone by itself, for the caller.
    QCOMPARE(closed.size(), showing.isEmpty() ? 1 : 0);
    QCOMPARE(failed.size(), 0);
    QCOMPARE(service->received(), showing == QStringLiteral("second") ? 2 : 1);
}

QTEST_GUILESS_MAIN(TestDBusNotifications)
#include "tst_dbus_notifications.moc"
