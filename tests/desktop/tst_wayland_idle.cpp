// The input idle time from a Wayland compositor's idle notices: the arithmetic
// from notices to an answer, the protocols against a stand-in compositor of
// the test's own (which offers what the test chooses), and a real headless
// sway whose seat is given a key or a pointer movement from outside.
#include <wayland-server.h>

#include "ext-idle-notify-v1-server.h"
#include "kde-idle-server.h"
// The stand-in's own tables of the two protocols, which they mark hidden:
// a mark that means nothing to C++ constants.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#include "ext-idle-notify-v1-server-tables.inc"
#include "kde-idle-server-tables.inc"
#pragma GCC diagnostic pop

#include <QtTest>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "desktop/notified_idle_time.h"
#include "platform/steady_clock.h"
#include "desktop/user_activity.h"

namespace {

// The generated handler tables of each interface's requests, whose names the
// interfaces' descriptions hide.
using SeatRequests = struct wl_seat_interface;
using NotifierRequests = struct ext_idle_notifier_v1_interface;
using NotificationRequests = struct ext_idle_notification_v1_interface;
using KdeIdleRequests = struct org_kde_kwin_idle_interface;
using KdeTimeoutRequests = struct org_kde_kwin_idle_timeout_interface;

// A clock that moves only when told to, and counts its readings: a notice is
// stamped with the time it is read at.
class CountingClock final : public SteadyClock {
public:
    qint64 nowMs() const override
    {
        ++reads;
        return now;
    }
    qint64 now = 1000;
    mutable int reads = 0;
};

// Points $WAYLAND_DISPLAY at a socket for the test's time.
class WaylandDisplayFor {
public:
    explicit WaylandDisplayFor(const QString& socket) :
        saved_(qgetenv("WAYLAND_DISPLAY")),
        had_(qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
    {
        qputenv("WAYLAND_DISPLAY", QFile::encodeName(socket));
    }
    ~WaylandDisplayFor()
    {
        if (had_)
            qputenv("WAYLAND_DISPLAY", saved_);
        else
            qunsetenv("WAYLAND_DISPLAY");
    }

private:
    QByteArray saved_;
    bool had_;
};

// A compositor of the test's own on libwayland-server, on a thread of its
// own: it offers a seat and either idle protocol as the test chooses, records
// the notifications asked of it, and sends them idled or resumed when told.
class StandInCompositor {
public:
    struct Offers {
        bool seat = true;
        bool standard = true;
        bool kde = true;
    };
    StandInCompositor() = default;
    StandInCompositor(const StandInCompositor&) = delete;
    StandInCompositor& operator=(const StandInCompositor&) = delete;
    ~StandInCompositor() { stop(); }

    bool start(const QString& socketPath, Offers offers)
    {
        display_ = wl_display_create();
        const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath);
        if (listening < 0 || path.size() >= int(sizeof(address.sun_path)))
            return false;
        memcpy(address.sun_path, path.constData(), size_t(path.size()));
        if (bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listening, 4) != 0
            || wl_display_add_socket_fd(display_, listening) != 0)
            return false;
        if (pipe2(commands_, O_CLOEXEC) != 0 || pipe2(answers_, O_CLOEXEC) != 0)
            return false;
        commandSource_ = wl_event_loop_add_fd(wl_display_get_event_loop(display_), commands_[0], WL_EVENT_READABLE,
                                              &onCommand, this);
        if (offers.seat)
            wl_global_create(display_, &wl_seat_interface, 1, this, &bindSeat);
        if (offers.standard)
            wl_global_create(display_, &ext_idle_notifier_v1_interface, 1, this, &bindStandard);
        if (offers.kde)
            wl_global_create(display_, &org_kde_kwin_idle_interface, 1, this, &bindKde);
        thread_ = std::thread([this] { wl_display_run(display_); });
        return true;
    }
    // Ends every client's connection.
    void stop()
    {
        if (thread_.joinable()) {
            send('q');
            thread_.join();
        }
        if (commandSource_)
            wl_event_source_remove(commandSource_);
        commandSource_ = nullptr;
        if (display_) {
            wl_display_destroy_clients(display_);
            wl_display_destroy(display_);
        }
        display_ = nullptr;
        for (int* pipe : {commands_, answers_}) {
            for (int i = 0; i < 2; ++i) {
                if (pipe[i] >= 0)
                    close(pipe[i]);
                pipe[i] = -1;
            }
        }
    }
    void sendIdled() { send('i'); }
    void sendResumed() { send('r'); }
    // One entry per live notification: its protocol and its timeout.
    QStringList notifications() const
    {
        std::lock_guard lock(mutex_);
        QStringList list;
        for (const Notification& n : notifications_)
            list << QStringLiteral("%1 %2").arg(n.kde ? u"kde" : u"standard").arg(n.timeoutMs);
        return list;
    }

private:
    struct Notification {
        wl_resource* resource;
        bool kde;
        uint32_t timeoutMs;
    };

    // Returns once the compositor has written what the command sends.
    void send(char command)
    {
        if (commands_[1] < 0)
            return;
        QCOMPARE(write(commands_[1], &command, 1), ssize_t(1));
        if (command == 'q')
            return;
        pollfd done{answers_[0], POLLIN, 0};
        QVERIFY2(poll(&done, 1, 10000) == 1, "the stand-in compositor did not answer");
        QCOMPARE(read(answers_[0], &command, 1), ssize_t(1));
    }
    static int onCommand(int fd, uint32_t, void* data)
    {
        auto* self = static_cast<StandInCompositor*>(data);
        char command = 0;
        if (read(fd, &command, 1) != 1)
            return 0;
        if (command == 'q') {
            wl_display_terminate(self->display_);
            return 0;
        }
        std::lock_guard lock(self->mutex_);
        for (const Notification& n : self->notifications_) {
            if (n.kde) {
                if (command == 'i')
                    org_kde_kwin_idle_timeout_send_idle(n.resource);
                else
                    org_kde_kwin_idle_timeout_send_resumed(n.resource);
            } else {
                if (command == 'i')
                    ext_idle_notification_v1_send_idled(n.resource);
                else
                    ext_idle_notification_v1_send_resumed(n.resource);
            }
            wl_client_flush(wl_resource_get_client(n.resource));
        }
        const char done = command;
        if (write(self->answers_[1], &done, 1) != 1)
            qFatal("the stand-in compositor cannot answer");
        return 0;
    }

    static void destroyResource(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }
    static void forget(wl_resource* resource)
    {
        auto* self = static_cast<StandInCompositor*>(wl_resource_get_user_data(resource));
        std::lock_guard lock(self->mutex_);
        std::erase_if(self->notifications_, [&](const Notification& n) { return n.resource == resource; });
    }
    void remember(wl_client* client, const wl_interface* interface, const void* implementation, uint32_t id, bool kde,
                  uint32_t timeoutMs)
    {
        wl_resource* resource = wl_resource_create(client, interface, 1, id);
        wl_resource_set_implementation(resource, implementation, this, &forget);
        std::lock_guard lock(mutex_);
        notifications_.push_back({resource, kde, timeoutMs});
    }

    static void bindSeat(wl_client* client, void*, uint32_t version, uint32_t id)
    {
        // Nothing asks the seat for its devices here.
        static const SeatRequests seat{};
        wl_resource_set_implementation(wl_resource_create(client, &wl_seat_interface, int(version), id), &seat, nullptr,
                                       nullptr);
    }
    static void bindStandard(wl_client* client, void* data, uint32_t version, uint32_t id)
    {
        static const NotificationRequests notification{&destroyResource};
        static const NotifierRequests notifier{
            &destroyResource,
            [](wl_client* client, wl_resource* manager, uint32_t id, uint32_t timeout, wl_resource*) {
                static_cast<StandInCompositor*>(wl_resource_get_user_data(manager))
                    ->remember(client, &ext_idle_notification_v1_interface, &notification, id, false, timeout);
            },
        };
        wl_resource_set_implementation(wl_resource_create(client, &ext_idle_notifier_v1_interface, int(version), id),
                                       &notifier, data, nullptr);
    }
    static void bindKde(wl_client* client, void* data, uint32_t version, uint32_t id)
    {
        static const KdeTimeoutRequests timeout{&destroyResource, [](wl_client*, wl_resource*) {}};
        static const KdeIdleRequests idle{
            [](wl_client* client, wl_resource* manager, uint32_t id, wl_resource*, uint32_t timeoutMs) {
                static_cast<StandInCompositor*>(wl_resource_get_user_data(manager))
                    ->remember(client, &org_kde_kwin_idle_timeout_interface, &timeout, id, true, timeoutMs);
            },
        };
        wl_resource_set_implementation(wl_resource_create(client, &org_kde_kwin_idle_interface, int(version), id),
                                       &idle, data, nullptr);
    }

    wl_display* display_ = nullptr;
    int commands_[2] = {-1, -1};
    int answers_[2] = {-1, -1};
    wl_event_source* commandSource_ = nullptr;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Notification> notifications_;
};

// A headless sway with no input devices. sway refuses to run as root, so
// under root it runs as nobody, in a runtime folder of nobody's own.
class HeadlessSway {
public:
    ~HeadlessSway() { stop(); }

    static QString missingProgram()
    {
        for (const char* program : {"sway", "swaymsg", "wtype"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                return QString::fromLatin1(program);
        }
        if (geteuid() == 0 && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            return QStringLiteral("setpriv");
        return {};
    }

    bool start()
    {
        if (!home_.isValid())
            return false;
        runtime_ = home_.path() + QStringLiteral("/runtime");
        const QString config = home_.path() + QStringLiteral("/config");
        const QString ready = home_.path() + QStringLiteral("/ready.sh");
        // Once the configuration has run, sway is answering its clients: the
        // script tells the test where.
        if (!writeFile(config, "xwayland disable\nexec /bin/sh " + QFile::encodeName(ready) + "\n")
            || !writeFile(ready,
                          "echo \"$WAYLAND_DISPLAY\n$SWAYSOCK\" > \"$XDG_RUNTIME_DIR/ready.tmp\" && "
                          "mv \"$XDG_RUNTIME_DIR/ready.tmp\" \"$XDG_RUNTIME_DIR/ready\"\n")
            || mkdir(QFile::encodeName(runtime_).constData(), 0700) != 0)
            return false;
        QString program = QStringLiteral("sway");
        QStringList arguments{QStringLiteral("-c"), config};
        if (geteuid() == 0) {
            constexpr uid_t Nobody = 65534;
            if (chown(QFile::encodeName(runtime_).constData(), Nobody, Nobody) != 0
                || chmod(QFile::encodeName(home_.path()).constData(), 0711) != 0)
                return false;
            arguments = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                    QStringLiteral("--clear-groups"), QStringLiteral("--"), program}
                + arguments;
            program = QStringLiteral("setpriv");
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "DISPLAY", "SWAYSOCK", "I3SOCK"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
        environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
        environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
        environment.insert(QStringLiteral("HOME"), home_.path());
        sway_.setProcessEnvironment(environment);
        sway_.setProcessChannelMode(QProcess::MergedChannels);
        sway_.start(program, arguments);
        return sway_.waitForStarted();
    }
    bool ready()
    {
        QFile file(runtime_ + QStringLiteral("/ready"));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(u'\n');
        if (lines.size() < 2)
            return false;
        socket_ = runtime_ + u'/' + lines.at(0);
        ipc_ = lines.at(1);
        return true;
    }
    bool finished() const { return sway_.state() == QProcess::NotRunning; }
    QString output() { return QString::fromLocal8Bit(sway_.readAll()); }
    const QString& socket() const { return socket_; }

    // A key typed on a virtual keyboard of its own.
    bool typeKey() { return run(QStringLiteral("wtype"), {QStringLiteral("x")}); }
    // The seat's pointer moved by sway itself.
    bool movePointer()
    {
        return run(QStringLiteral("swaymsg"),
                   {QStringLiteral("-s"), ipc_, QStringLiteral("seat"), QStringLiteral("-"), QStringLiteral("cursor"),
                    QStringLiteral("move"), QStringLiteral("5"), QStringLiteral("5")});
    }

private:
    static bool writeFile(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size()
            && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
    }
    bool run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socket_);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    }
    void stop()
    {
        if (sway_.state() == QProcess::NotRunning)
            return;
        sway_.terminate();
        if (!sway_.waitForFinished(10000))
            sway_.kill();
        sway_.waitForFinished();
    }

    QTemporaryDir home_;
    QString runtime_;
    QString socket_;
    QString ipc_;
    QProcess sway_;
};

qint64 IdleNow(IdleTimeSource& source)
{
    return source.idleMs().value_or(-1);
}

// Whether this process has libwayland-client mapped.
bool WaylandClientLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libwayland-client.so");
}

} // namespace

class TestWaylandIdle : public QObject {
    Q_OBJECT
private slots:
    void noticesToIdleTime_data();
    void noticesToIdleTime();
    void standInCompositor_data();
    void standInCompositor();
    void nothingListening();
    void realCompositor_data();
    void realCompositor();
};

void TestWaylandIdle::noticesToIdleTime_data()
{
    // Steps "idled T", "resumed T" and "ask T = answer", times in ms; the
    // compositor tells "idled" after 3000 ms without input.
    QTest::addColumn<QString>("steps");
    QTest::newRow("no notice yet") << "ask 1000 = 0";
    QTest::newRow("idle since the input before the notice") << "idled 10000; ask 10000 = 3000; ask 70000 = 63000";
    QTest::newRow("resumed: there, until the next notice")
        << "idled 10000; resumed 20000; ask 20000 = 0; ask 22900 = 0";
    QTest::newRow("a new idle period runs from its own notice")
        << "idled 10000; resumed 20000; idled 25000; ask 26000 = 4000";
    QTest::newRow("a second idled without a resume keeps the first") << "idled 10000; idled 15000; ask 16000 = 9000";
    QTest::newRow("a resumed without an idled") << "resumed 5000; ask 6000 = 0";
}

void TestWaylandIdle::noticesToIdleTime()
{
    QFETCH(QString, steps);
    NotifiedIdleTime idle(3000);
    for (const QString& step : steps.split(u';')) {
        const QStringList words = step.simplified().split(u' ');
        const qint64 at = words.value(1).toLongLong();
        if (words.first() == u"idled")
            idle.idled(at);
        else if (words.first() == u"resumed")
            idle.resumed();
        else
            QVERIFY2(idle.idleMs(at) == words.value(3).toLongLong(),
                     qPrintable(QStringLiteral("%1: %2").arg(step).arg(idle.idleMs(at))));
    }
}

void TestWaylandIdle::standInCompositor_data()
{
    QTest::addColumn<bool>("seat");
    QTest::addColumn<bool>("standard");
    QTest::addColumn<bool>("kde");
    QTest::addColumn<QString>("asked"); // the notification the source makes, if any
    QTest::newRow("both: the standard protocol") << true << true << true << "standard 7";
    QTest::newRow("KDE's alone") << true << false << true << "kde 7";
    QTest::newRow("the standard alone") << true << true << false << "standard 7";
    QTest::newRow("neither") << true << false << false << "";
    QTest::newRow("no seat") << false << true << true << "";
}

void TestWaylandIdle::standInCompositor()
{
    QFETCH(bool, seat);
    QFETCH(bool, standard);
    QFETCH(bool, kde);
    QFETCH(QString, asked);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString socket = dir.filePath(QStringLiteral("wayland-test"));
    StandInCompositor compositor;
    QVERIFY(compositor.start(socket, {seat, standard, kde}));
    const WaylandDisplayFor display(socket);
    CountingClock clock;
    const std::unique_ptr<IdleTimeSource> source = MakeWaylandIdleTimeSource(clock, 7);
    QVERIFY(source);
    // Nothing is loaded before the first question.
    QVERIFY(!WaylandClientLoaded());

    if (asked.isEmpty()) {
        // Nothing to be told by: silent, and the connection and the library
        // are let go.
        QVERIFY(!source->idleMs());
        QVERIFY(!source->idleMs());
        QCOMPARE(compositor.notifications(), QStringList{});
        QVERIFY(!WaylandClientLoaded());
        return;
    }
    // Just made, the notification has told nothing yet.
    QCOMPARE(IdleNow(*source), qint64(0));
    QCOMPARE(compositor.notifications(), QStringList{asked});
    QVERIFY(WaylandClientLoaded());

    // The notice is read when it comes, without a question, and stamped then.
    const int readsBefore = clock.reads;
    compositor.sendIdled();
    QTRY_VERIFY(clock.reads > readsBefore);
    clock.now += 60000;
    QCOMPARE(IdleNow(*source), qint64(60007));
    // A resume already in the socket is read before answering, so a user
    // back at the keyboard is never answered as idle.
    compositor.sendResumed();
    QCOMPARE(IdleNow(*source), qint64(0));
    clock.now += 60000;
    QCOMPARE(IdleNow(*source), qint64(0));

    // A compositor that goes leaves the source silent, for good.
    compositor.stop();
    QCoreApplication::processEvents();
    QVERIFY(!source->idleMs());
    QVERIFY(!source->idleMs());
    QVERIFY(!WaylandClientLoaded());
}

void TestWaylandIdle::nothingListening()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const WaylandDisplayFor display(dir.filePath(QStringLiteral("wayland-none")));
    CountingClock clock;
    const std::unique_ptr<IdleTimeSource> source = MakeWaylandIdleTimeSource(clock, 7);
    QVERIFY(!source->idleMs());
    QVERIFY(!source->idleMs());
}

void TestWaylandIdle::realCompositor_data()
{
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("a key") << true;
    QTest::newRow("the pointer") << false;
}

void TestWaylandIdle::realCompositor()
{
    QFETCH(bool, keyboard);
    if (const QString missing = HeadlessSway::missingProgram(); !missing.isEmpty())
        QSKIP(qPrintable(missing + QStringLiteral(" is not installed")));
    HeadlessSway sway;
    QVERIFY(sway.start());
    QTRY_VERIFY2_WITH_TIMEOUT(sway.ready() || sway.finished(), qPrintable(sway.output()), 30000);
    QVERIFY2(!sway.finished(), qPrintable(sway.output()));
    const WaylandDisplayFor display(sway.socket());

    // The compositor says "idle" 1 ms after the last input; with no input
    // device at all, 1 ms after the notification is made.
    CountingClock clock;
    const std::unique_ptr<IdleTimeSource> source = MakeWaylandIdleTimeSource(clock, 1);
    QVERIFY2(source->idleMs().has_value(), "sway offers no idle notification");
    QTRY_COMPARE(IdleNow(*source), qint64(1));
    clock.now += 60000;
    QCOMPARE(IdleNow(*source), qint64(60001));

    QVERIFY(keyboard ? sway.typeKey() : sway.movePointer());
    // Resumed by the input, then idle again from it.
    QTRY_COMPARE(IdleNow(*source), qint64(1));
    clock.now += 5000;
    QCOMPARE(IdleNow(*source), qint64(5001));
}

QTEST_MAIN(TestWaylandIdle)
#include "tst_wayland_idle.moc"
