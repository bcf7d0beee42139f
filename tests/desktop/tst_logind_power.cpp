// The power notices from a stand-in login manager and battery service on a
// private message bus: the sleep waits, through the delay lock, until the away
// report is out; the lock is taken again on resume; a low battery is one notice.
#include <QtTest>

#include <QCheckBox>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QMutex>
#include <QProcess>
#include <QThread>

#include "../app/presence_agent.h"
#include "fakes/main_form_probe.h"
#include "fakes/private_bus.h"
#include "desktop/power_events_linux.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

const QString Login1 = QStringLiteral("org.freedesktop.login1");
const QString Login1Path = QStringLiteral("/org/freedesktop/login1");

// Hands out delay locks as logind does: a pipe whose far end we keep; the lock
// is released when every copy of the end we gave away is closed.
class FakeLoginManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    ~FakeLoginManager() override
    {
        for (int fd : kept_)
            ::close(fd);
    }
    QStringList requests() const
    {
        QMutexLocker lock(&mutex_);
        return requests_;
    }
    int locksHeld() const
    {
        QMutexLocker lock(&mutex_);
        int held = 0;
        for (int fd : kept_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 0) == 0)
                ++held; // no hang-up: somebody still holds the lock
        }
        return held;
    }

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode)
    {
        Q_UNUSED(why);
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return {};
        QMutexLocker lock(&mutex_);
        requests_ << what + "|" + who + "|" + mode;
        kept_ << ends[0];
        QDBusUnixFileDescriptor given(ends[1]); // a copy of its own
        ::close(ends[1]);
        return given;
    }

signals:
    void PrepareForSleep(bool start);

private:
    mutable QMutex mutex_;
    QStringList requests_;
    QList<int> kept_;
};

} // namespace

class TestLogindPower : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void sleepWaitsForTheAwayReport();
    void lowBatteryOncePerLowPeriod();
    void withoutABusNothingHappens();
    void failedAwayReportKeepsTheLockForTheNextSleep();

private:
    void sleep(bool starting);

    PrivateBus bus;
    QString address;
    QThread serviceThread;
    FakeLoginManager* manager = nullptr;
};

void TestLogindPower::initTestCase()
{
    if (!PrivateBus::available())
        QSKIP("dbus-daemon is not installed");
    QVERIFY2(bus.start(), qPrintable(bus.error()));
    address = bus.address();

    manager = new FakeLoginManager;
    manager->moveToThread(&serviceThread);
    serviceThread.start();
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("service"));
    QVERIFY(bus.isConnected());
    bool registered = false;
    QMetaObject::invokeMethod(
        manager,
        [&] {
            registered = bus.registerObject(Login1Path, manager,
                                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
        },
        Qt::BlockingQueuedConnection);
    QVERIFY(registered);
    QVERIFY(bus.registerService(Login1));
    QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.UPower")));
}

void TestLogindPower::cleanupTestCase()
{
    if (manager) {
        QMetaObject::invokeMethod(
            manager,
            [m = manager] {
                QDBusConnection(QStringLiteral("service")).unregisterObject(Login1Path);
                delete m;
            },
            Qt::BlockingQueuedConnection);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    serviceThread.quit();
    serviceThread.wait();
    bus.stop();
}

void TestLogindPower::sleep(bool starting)
{
    QMetaObject::invokeMethod(manager, [m = manager, starting] { emit m->PrepareForSleep(starting); });
}

void TestLogindPower::sleepWaitsForTheAwayReport()
{
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("agent"));
    const std::unique_ptr<PowerEvents> power = MakePowerEvents(bus);
    QCOMPARE(manager->requests(), QStringList{"sleep|KorvelPop|delay"});
    QCOMPARE(manager->locksHeld(), 1);

    FakeAgent agent;
    agent.fake.powerEvents = power.get();
    StartLoggedIn(agent);
    // Listens after the main window: sees what the window has done by then.
    QList<PowerNotice> notices;
    int locksDuringTheReport = -1;
    QStringList sentBeforeTheLockWent;
    connect(power.get(), &PowerEvents::notice, this, [&](PowerNotice notice) {
        notices << notice;
        if (notices.size() == 1) {
            locksDuringTheReport = manager->locksHeld();
            sentBeforeTheLockWent = agent.operations();
        }
    });

    sleep(true);
    QTRY_COMPARE(notices, QList<PowerNotice>{PowerNotice::Suspend});
    QCOMPARE(locksDuringTheReport, 1);
    QCOMPARE(sentBeforeTheLockWent, QStringList{"NotLives"});
    QTRY_COMPARE(manager->locksHeld(), 0);

    sleep(false);
    QTRY_COMPARE(notices, (QList<PowerNotice>{PowerNotice::Suspend, PowerNotice::Resume}));
    QCOMPARE(manager->requests().size(), 2); // the lock for the next sleep
    QCOMPARE(manager->locksHeld(), 1);
    QCOMPARE(agent.operations(), (QStringList{"NotLives", "SetLives"}));
    QCOMPARE(MenuPictureOnTray(agent), 1);

    agent.form.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("agent"));
}

void TestLogindPower::lowBatteryOncePerLowPeriod()
{
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("battery"));
    const std::unique_ptr<PowerEvents> power = MakePowerEvents(bus);
    QList<PowerNotice> notices;
    connect(power.get(), &PowerEvents::notice, this, [&](PowerNotice notice) { notices << notice; });
    const auto level = [](uint value) {
        QDBusMessage changed = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
        changed << QStringLiteral("org.freedesktop.UPower.Device")
                << QVariantMap{{QStringLiteral("WarningLevel"), QVariant::fromValue(value)}} << QStringList{};
        QDBusConnection(QStringLiteral("service")).send(changed);
    };
    for (uint value : {2u, 3u, 4u, 1u, 4u})
        level(value); // discharging, low, critical, charging, critical
    level(1);
    QTRY_COMPARE(notices, (QList<PowerNotice>{PowerNotice::BatteryLow, PowerNotice::BatteryLow}));
    QDBusConnection::disconnectFromBus(QStringLiteral("battery"));
}

void TestLogindPower::withoutABusNothingHappens()
{
    const std::unique_ptr<PowerEvents> power = MakePowerEvents(QDBusConnection(QStringLiteral("no such bus")));
    int notices = 0;
    connect(power.get(), &PowerEvents::notice, this, [&](PowerNotice) { ++notices; });
    const QStringList requestsBefore = manager->requests();
    FakeAgent agent;
    agent.fake.powerEvents = power.get();
    StartLoggedIn(agent);
    QVERIFY(agent.form->IsLoggedIn());
    // The login manager on the test's bus goes to sleep: an agent without a
    // bus of its own neither hears it nor asked it for a lock.
    sleep(true);
    sleep(false);
    QCoreApplication::processEvents();
    QCOMPARE(notices, 0);
    QCOMPARE(manager->requests(), requestsBefore);
    QVERIFY(agent.operations().isEmpty());
    // The agent runs on: a poll still reaches the portal.
    MainFormProbe::controls(*agent.form).TimerEnabler->setChecked(true);
    agent.form->Timer1Timer();
    QVERIFY(agent.operations().contains(QStringLiteral("MailList")));
}

// The away report fails before a sleep and the machine wakes at once: the
// failure is told after the resume, once, and the next sleep still waits for
// its away report (the lock is taken again).
void TestLogindPower::failedAwayReportKeepsTheLockForTheNextSleep()
{
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("agent-fail"));
    const std::unique_ptr<PowerEvents> power = MakePowerEvents(bus);
    const int requestsBefore = int(manager->requests().size());
    QTRY_COMPARE(manager->locksHeld(), 1);

    FakeAgent agent;
    agent.fake.powerEvents = power.get();
    StartLoggedIn(agent);
    agent.portal.setFault(QStringLiteral("NotLives"), QStringLiteral("Portal down"));
    int notices = 0;
    connect(power.get(), &PowerEvents::notice, this, [&](PowerNotice) { ++notices; });
    int noticesWhenTold = -1;
    agent.fake.dialogs.onBox = [&](const FakeDialogs::Box&) {
        // Whatever box there is: the wake comes while it is open.
        QTRY_COMPARE(notices, 2);
        noticesWhenTold = notices;
    };

    sleep(true);
    sleep(false);
    QTRY_COMPARE(agent.fake.dialogs.boxes.size(), 1);
    QVERIFY(agent.fake.dialogs.boxes[0].text.contains(QStringLiteral("Portal down")));
    QCOMPARE(noticesWhenTold, 2); // after the resume
    QCOMPARE(agent.operations(), (QStringList{"NotLives", "SetLives"}));
    QCOMPARE(int(manager->requests().size()), requestsBefore + 1);
    QCOMPARE(manager->locksHeld(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(agent.fake.dialogs.boxes.size(), 1); // once

    agent.form.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("agent-fail"));
}

QTEST_MAIN(TestLogindPower)
#include "tst_logind_power.moc"
