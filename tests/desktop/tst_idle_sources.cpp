// Which desktop facilities are asked for the input idle time on which kind of
// session, and what the session's activity reports from stand-in idle services
// on a private message bus.
#include <QtTest>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "fakes/private_bus.h"
#include "desktop/user_activity_linux.h"

// Lets SessionKind be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(SessionKind)

namespace {

// A source that never knows the idle time; it only carries the name of the maker that built it, so
// sourcesPerSession can tell which makers' sources were chosen and in what order.
class NamedSource final : public IdleTimeSource {
public:
    explicit NamedSource(QString name) :
        name(std::move(name))
    {}
    std::optional<qint64> idleMs() override { return std::nullopt; }
    const QString name;
};

const QString MutterService = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString MutterPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString ScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
// KdePath and ScreenSaverPath are both served under ScreenSaverService; the fake tells them apart
// only by path.
const QString KdePath = QStringLiteral("/ScreenSaver");
const QString ScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// Answers the idle-time calls of GNOME's idle monitor and of the screen saver
// at both its paths, each with the number set for its path; any other path is
// unknown. It runs on a thread of its own, since the calls under test block
// the test's thread until answered.
class FakeIdleServices final : public QDBusVirtualObject {
public:
    // Replaces the whole answer map. It is called from the test thread while handleMessage runs on
    // the service thread, hence the mutex.
    void setAnswers(QMap<QString, qulonglong> answers)
    {
        QMutexLocker lock(&mutex_);
        answers_ = std::move(answers);
    }
    QString introspect(const QString&) const override { return {}; }
    // Every message is consumed (true). An unknown call, or a path with no answer set, gets an
    // UnknownObject error, which the caller sees as no answer from that service.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QMutexLocker lock(&mutex_);
        // The Mutter path accepts only GetIdletime and every other path only GetSessionIdleTime,
        // so the wrong method on a path counts as unknown.
        const bool known = (message.path() == MutterPath && message.member() == QLatin1String("GetIdletime"))
            || (message.path() != MutterPath && message.member() == QLatin1String("GetSessionIdleTime"));
        if (!known || !answers_.contains(message.path())) {
            connection.send(message.createErrorReply(QDBusError::UnknownObject, message.path()));
            return true;
        }
        // The idle monitor answers a 64-bit count, the screen saver a 32-bit one.
        const qulonglong value = answers_.value(message.path());
        // For example, ScreenSaverPath set to 9 goes out as the 32-bit 9, while MutterPath set to
        // 1200 goes out as a 64-bit 1200.
        connection.send(message.createReply(message.path() == MutterPath ? QVariant::fromValue(value)
                                                                         : QVariant::fromValue(uint(value))));
        return true;
    }

private:
    QMutex mutex_;
    QMap<QString, qulonglong> answers_;
};

} // namespace

class TestIdleSources : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void sessionKind_data();
    void sessionKind();
    void sourcesPerSession_data();
    void sourcesPerSession();
    void sessionActivity_data();
    void sessionActivity();
    void x11SourceOnARealDisplay();

private:
    PrivateBus bus;
    QThread serviceThread;
    // Stays null when dbus-daemon is missing; cleanupTestCase and sessionActivity depend on that.
    FakeIdleServices* services = nullptr;
};

void TestIdleSources::initTestCase()
{
    // The X11 and Wayland sources must find no display of the developer's own.
    qunsetenv("DISPLAY");
    // Points at a socket that does not exist, so a Wayland source cannot reach a real compositor.
    qputenv("WAYLAND_DISPLAY", QFile::encodeName(QDir::tempPath() + QStringLiteral("/no-compositor-here")));
    // Without dbus-daemon the bus cases skip, while the pure and X11 cases still run.
    if (!PrivateBus::available())
        return;
    QVERIFY2(bus.start(), qPrintable(bus.error()));
    // The connection is named "service" so sessionActivity and cleanupTestCase can find it again
    // by name.
    QDBusConnection service = QDBusConnection::connectToBus(bus.address(), QStringLiteral("service"));
    QVERIFY(service.isConnected());
    services = new FakeIdleServices;
    services->moveToThread(&serviceThread);
    serviceThread.start();
    bool registered = false;
    // Registration runs on the service thread, where the object lives. The call blocks, so the
    // reference captures stay valid and registered is set before it is checked.
    QMetaObject::invokeMethod(
        services,
        [&] { registered = service.registerVirtualObject(QStringLiteral("/"), services, QDBusConnection::SubPath); },
        Qt::BlockingQueuedConnection);
    QVERIFY(registered);
}

void TestIdleSources::cleanupTestCase()
{
    if (services) {
        // The object is unregistered and deleted on its own thread, before that thread is stopped;
        // the pointer is copied into the lambda.
        QMetaObject::invokeMethod(
            services,
            [s = services] {
                QDBusConnection(QStringLiteral("service")).unregisterObject(QStringLiteral("/"));
                delete s;
            },
            Qt::BlockingQueuedConnection);
    }
    // Teardown order: drop the connection, stop the service thread, then stop the daemon.
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    serviceThread.quit();
    serviceThread.wait();
    bus.stop();
}

void TestIdleSources::sessionKind_data()
{
    QTest::addColumn<QString>("sessionType");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("qtPlatform");
    QTest::addColumn<SessionKind>("kind");
    QTest::addColumn<bool>("pointer");
    QTest::newRow("wayland") << "wayland"
                             << "wayland-0"
                             << "wayland" << SessionKind::Wayland << false;
    // Qt on Xwayland sees the pointer only over X11 windows.
    QTest::newRow("wayland, Qt on Xwayland") << "wayland"
                                             << "wayland-0"
                                             << "xcb" << SessionKind::Wayland << false;
    // An empty session type with a Wayland display set still counts as Wayland; with both empty,
    // as in the last row, the session counts as X11.
    QTest::newRow("wayland display alone") << ""
                                           << "wayland-1"
                                           << "xcb" << SessionKind::Wayland << false;
    QTest::newRow("x11") << "x11"
                         << ""
                         << "xcb" << SessionKind::X11 << true;
    QTest::newRow("started by hand") << ""
                                     << ""
                                     << "xcb" << SessionKind::X11 << true;
}

// Both functions take plain values, so these rows need no bus or display.
void TestIdleSources::sessionKind()
{
    QFETCH(QString, sessionType);
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, qtPlatform);
    QFETCH(SessionKind, kind);
    QFETCH(bool, pointer);
    QCOMPARE(SessionKindFrom(sessionType, waylandDisplay), kind);
    QCOMPARE(PointerReadable(kind, qtPlatform), pointer);
}

void TestIdleSources::sourcesPerSession_data()
{
    QTest::addColumn<SessionKind>("kind");
    // absent lists makers that return null, asked is the order in which makers are called, and
    // chosen is the order of the returned sources.
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("chosen");
    // The bus services always follow the display-specific source, in this order.
    const QStringList services{"gnome", "kde", "screensaver"};
    // Xwayland's X server must not even be opened, nor a compositor on X11.
    QTest::newRow("wayland") << SessionKind::Wayland << QStringList{} << QStringList{"wayland"} + services
                             << QStringList{"wayland"} + services;
    QTest::newRow("x11") << SessionKind::X11 << QStringList{} << QStringList{"x11"} + services
                         << QStringList{"x11"} + services;
    // The X11 maker is still asked, but its null result is left out, and the services follow
    // alone.
    QTest::newRow("x11 without the extension")
        << SessionKind::X11 << QStringList{"x11"} << QStringList{"x11"} + services << services;
}

void TestIdleSources::sourcesPerSession()
{
    QFETCH(SessionKind, kind);
    QFETCH(QStringList, absent);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, chosen);
    QStringList askedNow;
    // The inner lambda copies name, because the outer lambda's parameter ends with the call;
    // askedNow and absent outlive the choosing, so they are captured by reference.
    const auto maker = [&](const QString& name) {
        return [&, name]() -> std::unique_ptr<IdleTimeSource> {
            askedNow << name;
            if (absent.contains(name))
                return nullptr;
            return std::make_unique<NamedSource>(name);
        };
    };
    IdleTimeSourceMakers makers;
    makers.x11 = maker("x11");
    makers.wayland = maker("wayland");
    makers.gnome = maker("gnome");
    makers.kde = maker("kde");
    makers.screenSaver = maker("screensaver");
    QStringList chosenNow;
    for (const auto& source : ChooseIdleTimeSources(kind, makers))
        chosenNow << static_cast<NamedSource&>(*source).name;
    QCOMPARE(askedNow, asked);
    QCOMPARE(chosenNow, chosen);
}

void TestIdleSources::sessionActivity_data()
{
    QTest::addColumn<SessionKind>("kind");
    QTest::addColumn<QVariantMap>("answers"); // path -> the service's number
    QTest::addColumn<qint64>("idleMs");       // -1: unknown
    QTest::addColumn<bool>("pointer");
    // Mutter answers 1200, the KDE path 7000 and the standard path 9.
    const QVariantMap all{{MutterPath, 1200}, {KdePath, 7000}, {ScreenSaverPath, 9}};
    QTest::newRow("wayland, nothing answers") << SessionKind::Wayland << QVariantMap{} << qint64(-1) << false;
    QTest::newRow("wayland, GNOME first") << SessionKind::Wayland << all << qint64(1200) << false;
    // The KDE number is read as milliseconds: 7000 gives 7000, not 7,000,000. The standard path's
    // 7 seconds would also give 7000.
    QTest::newRow("wayland, KDE in milliseconds")
        << SessionKind::Wayland << QVariantMap{{KdePath, 7000}, {ScreenSaverPath, 7}} << qint64(7000) << false;
    // The standard path counts seconds: 9 becomes 9 × 1000 = 9000 ms.
    QTest::newRow("wayland, screen saver in seconds")
        << SessionKind::Wayland << QVariantMap{{ScreenSaverPath, 9}} << qint64(9000) << false;
    // DISPLAY is unset, so the X11 source yields nothing and the bus services answer; the pointer
    // is still expected to be readable on an X11 session.
    QTest::newRow("x11 without an X server") << SessionKind::X11 << all << qint64(1200) << true;
}

void TestIdleSources::sessionActivity()
{
    if (!PrivateBus::available())
        QSKIP("dbus-daemon is not installed");
    QFETCH(SessionKind, kind);
    QFETCH(QVariantMap, answers);
    QFETCH(qint64, idleMs);
    QFETCH(bool, pointer);

    QMap<QString, qulonglong> numbers;
    for (auto it = answers.cbegin(); it != answers.cend(); ++it)
        numbers.insert(it.key(), it.value().toULongLong());
    services->setAnswers(numbers);
    QDBusConnection service(QStringLiteral("service"));
    const bool mutter = numbers.contains(MutterPath);
    const bool screenSaver = numbers.contains(KdePath) || numbers.contains(ScreenSaverPath);
    // Names are claimed only for services given answers, so "nothing answers" finds no service at
    // all.
    if (mutter)
        QVERIFY(service.registerService(MutterService));
    if (screenSaver)
        QVERIFY(service.registerService(ScreenSaverService));

    {
        // The agent's connection and the activity live in this block, so they are gone before the
        // connection is dropped and the next row opens a fresh "agent".
        QDBusConnection agentBus = QDBusConnection::connectToBus(bus.address(), QStringLiteral("agent"));
        const std::unique_ptr<UserActivity> activity = MakeUserActivity(agentBus, kind);
        const std::optional<qint64> seen = activity->inputIdleMs();
        QCOMPARE(seen.value_or(-1), idleMs);
        QCOMPARE(activity->pointerPos().has_value(), pointer);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("agent"));
    // Releasing the names keeps them from leaking into the next row.
    if (mutter)
        QVERIFY(service.unregisterService(MutterService));
    if (screenSaver)
        QVERIFY(service.unregisterService(ScreenSaverService));
}

void TestIdleSources::x11SourceOnARealDisplay()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is not installed");
    // A display server of its own, on a free number it writes back.
    QProcess server;
    // -displayfd 1 makes Xvfb pick a free display and write its number and a newline to stdout;
    // -nolisten tcp keeps it to local sockets.
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                          QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                          QStringLiteral("320x200x24")});
    QVERIFY(server.waitForStarted());
    QByteArray number;
    // Output may arrive in pieces, so reading goes on until a newline or until 30 seconds pass
    // with nothing new.
    while (!number.endsWith('\n') && server.waitForReadyRead(30000))
        number += server.readAllStandardOutput();
    QVERIFY2(number.endsWith('\n'), "Xvfb did not tell its display");
    const QByteArray saved = qgetenv("DISPLAY");
    // The guard restores DISPLAY and stops the server on every way out, including a failed check.
    const auto restore = qScopeGuard([&] {
        qputenv("DISPLAY", saved);
        server.terminate();
        server.waitForFinished();
    });

    qputenv("DISPLAY", ":" + number.trimmed());
    const std::unique_ptr<IdleTimeSource> source = MakeX11IdleTimeSource();
    QVERIFY(source);
    // Three questions in a row check that the one connection keeps answering.
    for (int question = 0; question < 3; ++question) {
        const std::optional<qint64> idle = source->idleMs();
        QVERIFY2(idle.has_value(), "no answer on the same connection");
        QVERIFY(*idle >= 0);
    }

    // A display that is not there: no answer, every time, and no error.
    qputenv("DISPLAY", ":" + QByteArray::number(number.trimmed().toInt() + 1000));
    const std::unique_ptr<IdleTimeSource> missing = MakeX11IdleTimeSource();
    // A source is still made when the display cannot be opened; each question then yields no
    // value.
    QVERIFY(missing);
    QVERIFY(!missing->idleMs());
    QVERIFY(!missing->idleMs());
}

QTEST_MAIN(TestIdleSources)
#include "tst_idle_sources.moc"
