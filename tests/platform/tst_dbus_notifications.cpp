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

#include "fakes/private_bus.h"
#include "platform/notifications.h"

#include <csignal>

namespace {

// Service name and object path are shared by init's registerService, settle's GetCapabilities call
// and the registerObject in initTestCase, so all three reach the same exported object.
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString ObjectPath = QStringLiteral("/org/freedesktop/Notifications");

// Answers like a notification daemon; runs on a thread of its own so the
// sender may make its one blocking call.
class FakeNotificationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One record per accepted Notify: the arguments as the sender put them on the bus, plus the id
    // handed back, so tests can check both what was sent and which id the sender later refers to.
    struct Call {
        QString app;
        uint replaces;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        int timeout;
        uint id;
    };

    // Each accessor returns a copy taken under the mutex, because Notify and CloseNotification run
    // on the service thread while the test thread reads these lists.
    QList<Call> calls() const
    {
        QMutexLocker lock(&mutex_);
        return calls_;
    }
    QList<uint> closed() const
    {
        QMutexLocker lock(&mutex_);
        return closed_;
    }
    QMap<uint, QString> open() const
    {
        QMutexLocker lock(&mutex_);
        return open_;
    }
    // Changes what GetCapabilities answers from the next call on; reset puts back the plain
    // "actions" and "body" pair.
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
    // Called from init before each test; it restores the same defaults as the field initialisers,
    // but leaves lastId_ alone, so ids keep rising across tests and never repeat within a run.
    void reset()
    {
        QMutexLocker lock(&mutex_);
        calls_.clear();
        closed_.clear();
        open_.clear();
        caps_ = QStringList{QStringLiteral("actions"), QStringLiteral("body")};
        refusing_ = false;
    }

public slots:
    // The id is reused only when replaces is nonzero and still open; otherwise a new one is
    // issued. Example: with lastId_ at 40 the first call gets 41; a call with replaces 41 while 41
    // is open gets 41 again and overwrites its body, so open_ still holds one entry; after 41 is
    // closed, replaces 41 gets 42.
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        Q_UNUSED(hints);
        QMutexLocker lock(&mutex_);
        if (refusing_) {
            // The caller receives a D-Bus error instead of an id; a refused call is neither
            // recorded nor opened, which refusalIsReported relies on.
            sendErrorReply(QDBusError::Failed, QStringLiteral("refused"));
            return 0;
        }
        const uint id = replaces != 0 && open_.contains(replaces) ? replaces : ++lastId_;
        open_[id] = body;
        calls_.append({app, replaces, icon, summary, body, actions, timeout, id});
        return id;
    }
    // Every request is recorded, even for ids that are not open, so closeTakesItDown can count how
    // many closes were sent; NotificationClosed is emitted only when the id was actually open.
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

signals:
    // Exported through ExportAllSignals in initTestCase; userClicks emits ActionInvoked to act as
    // a click on a notification.
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    // Mutable so the const accessors can lock it.
    mutable QMutex mutex_;
    QList<Call> calls_;
    QList<uint> closed_;
    QMap<uint, QString> open_;
    QStringList caps_{QStringLiteral("actions"), QStringLiteral("body")};
    bool refusing_ = false;
    // Starts at 40 so the first id issued is 41; ids are therefore never 0, which a Notify's
    // replaces argument uses to mean none.
    uint lastId_ = 40;
};

} // namespace

// One private bus, one service thread and one exported service for the whole run; each test gets a
// fresh client connection and sender, made in init and dropped in cleanup.
class TestDBusNotifications : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void notificationCarriesTheBalloon();
    void newerReplacesOlder();
    void quickSuccessionLeavesOne();
    void clickOnTheCurrentOneOnly();
    void closeTakesItDown();
    void closeBeforeTheAnswer();
    void markupEscapedWhereRead_data();
    void markupEscapedWhereRead();
    void refusalIsReported();
    void noServiceIsReported();

private:
    void settle();
    void userClicks(uint id);

    PrivateBus bus;
    QString address;
    QThread serviceThread;
    // Raw pointer owned by this fixture; it lives on serviceThread and is deleted there in
    // cleanupTestCase.
    FakeNotificationService* service = nullptr;
    std::unique_ptr<NotificationSender> sender;
    // Counts connections so that each test's client connection gets a new name (client1, client2,
    // ...) rather than reusing an earlier named connection.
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
    // This local bus is the service's own connection named "service" and shadows the PrivateBus
    // member; later code reaches it by that name.
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("service"));
    QVERIFY(bus.isConnected());
    // Registered from its own thread: the bus hangs helpers onto the object.
    bool registered = false;
    // BlockingQueuedConnection runs the lambda on the service thread and waits for it, so
    // capturing registered and bus by reference is valid and registered is set before it is
    // checked.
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
        // Unregistering and deleting must run on the service thread while its event loop still
        // runs; only after that are the connection dropped, the thread stopped and the daemon shut
        // down.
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
    // The name is registered again before every test because noServiceIsReported gives it up; the
    // service is reset before the sender is created, so nothing from an earlier test leaks into
    // the next.
    QDBusConnection bus(QStringLiteral("service"));
    bus.registerService(Service);
    service->reset();
    clientName = QStringLiteral("client%1").arg(++connections);
    sender = MakeDBusNotificationSender(QDBusConnection::connectToBus(address, clientName),
                                        QStringLiteral("KorvelPop"));
}

void TestDBusNotifications::cleanup()
{
    // The sender is destroyed before its connection is dropped.
    sender.reset();
    QDBusConnection::disconnectFromBus(clientName);
}

// Waits until every message between sender and service has been dealt with: a
// blocking round trip to the service, then the sender's queued answers.
void TestDBusNotifications::settle()
{
    // The blocking call goes out on the sender's own connection behind everything the sender has
    // already sent, and the service answers in order, so once it returns the earlier calls have
    // been handled; the processEvents passes then deliver the sender's queued replies and signals.
    QDBusConnection bus(clientName);
    bus.call(QDBusMessage::createMethodCall(Service, ObjectPath, Service, QStringLiteral("GetCapabilities")));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void TestDBusNotifications::userClicks(uint id)
{
    // The emission is queued onto the service thread ahead of settle's GetCapabilities call, so
    // the signal reaches the bus before settle returns.
    QMetaObject::invokeMethod(service, [s = service, id] { emit s->ActionInvoked(id, QStringLiteral("default")); });
    settle();
}

void TestDBusNotifications::notificationCarriesTheBalloon()
{
    // Checks that the fields are passed through and that icons map as Information to
    // dialog-information, Error to dialog-error and None to an empty name, with "default" as the
    // first action so a click can be reported.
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
    QCOMPARE(calls[0].actions.value(0), QStringLiteral("default"));
    QCOMPARE(calls[0].timeout, 10000);

    sender->show(QStringLiteral("t"), QStringLiteral("x"), BalloonIcon::Error, 30000);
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
    // The second show names the first id as replaces; because the service reuses that id, only one
    // notification stays open, and it holds the newer body.
    QCOMPARE(service->calls().last().replaces, first);
    QCOMPARE(service->open().size(), 1);
    QCOMPARE(service->open().first(), QStringLiteral("second"));
}

void TestDBusNotifications::quickSuccessionLeavesOne()
{
    // The second goes out before the first is answered.
    sender->show(QStringLiteral("t"), QStringLiteral("first"), BalloonIcon::Information, 10000);
    sender->show(QStringLiteral("t"), QStringLiteral("second"), BalloonIcon::Information, 10000);
    sender->show(QStringLiteral("t"), QStringLiteral("third"), BalloonIcon::Information, 10000);
    // Settled twice so that any calls the sender makes in answer to the first replies are handled
    // as well before the open notifications are counted.
    settle();
    settle();
    QCOMPARE(service->open().size(), 1);
    QCOMPARE(service->open().first(), QStringLiteral("third"));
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

// The close is issued before the reply to Notify brings back an id, yet no notification may be
// left open once both have been answered.
void TestDBusNotifications::closeBeforeTheAnswer()
{
    sender->show(QStringLiteral("t"), QStringLiteral("x"), BalloonIcon::Information, 10000);
    sender->close();
    settle();
    settle();
    QVERIFY(service->open().isEmpty());
}

void TestDBusNotifications::markupEscapedWhereRead_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QString>("body");
    const QStringList plain{QStringLiteral("actions"), QStringLiteral("body")};
    // Without body-markup the body goes out unchanged; with it, &, <, > and " arrive escaped as
    // entities, as the second row shows.
    QTest::newRow("plain text service") << plain << QStringLiteral("<a href=\"x\">R&D</a>");
    QTest::newRow("markup service") << (plain + QStringList{QStringLiteral("body-markup")})
                                    << QStringLiteral("&lt;a href=&quot;x&quot;&gt;R&amp;D&lt;/a&gt;");
}

void TestDBusNotifications::markupEscapedWhereRead()
{
    QFETCH(QStringList, capabilities);
    QFETCH(QString, body);
    service->setCapabilities(capabilities);
    sender->show(QStringLiteral("t"), QStringLiteral("<a href=\"x\">R&D</a>"), BalloonIcon::Information, 10000);
    settle();
    QCOMPARE(service->calls().last().body, body);
}

void TestDBusNotifications::refusalIsReported()
{
    QSignalSpy failed(sender.get(), &NotificationSender::failed);
    service->setRefusing(true);
    sender->show(QStringLiteral("t"), QStringLiteral("x"), BalloonIcon::Information, 10000);
    settle();
    QCOMPARE(failed.size(), 1);
}

void TestDBusNotifications::noServiceIsReported()
{
    // Giving up the name makes the service unreachable; settle lets the sender notice before
    // available() is checked, and QTRY_COMPARE waits because the failure may be reported only
    // after the call fails asynchronously.
    QDBusConnection(QStringLiteral("service")).unregisterService(Service);
    settle();
    QVERIFY(!sender->available());
    QSignalSpy failed(sender.get(), &NotificationSender::failed);
    sender->show(QStringLiteral("t"), QStringLiteral("x"), BalloonIcon::Information, 10000);
    QTRY_COMPARE(failed.size(), 1);
}

QTEST_GUILESS_MAIN(TestDBusNotifications)
#include "tst_dbus_notifications.moc"
