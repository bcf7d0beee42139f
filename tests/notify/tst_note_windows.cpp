// The sticky notes as an X11 window manager finds them, on a display server of
// the test's own (Xvfb, no window manager): an ordinary top-level window, not
// a utility window, which some window managers hide while another program has
// the focus; kept off the task bar and the pager every time it is mapped; its
// place and size given to the window manager as the user's own.
#include <QtTest>

#include <QGuiApplication>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "fakes/fake_note_tray_icon.h"
#include "notify/sticky_notes.h"
#include "platform/handler_state.h"

namespace {
// Xvfb on a free display number, for as long as the test runs.
class XServer {
public:
    XServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1024x768x24",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes its number once it takes clients; nothing if it fails.
        QByteArray number;
        char c = 0;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (c == '\n' && !number.isEmpty())
            display_ = ":" + number;
    }
    ~XServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    QByteArray display() const { return display_; }

private:
    pid_t pid_ = -1;
    QByteArray display_;
};

xcb_connection_t* Connection()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(const char* name)
{
    xcb_connection_t* c = Connection();
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QList<quint32> Property(const QWidget& w, xcb_atom_t property, xcb_atom_t type)
{
    xcb_connection_t* c = Connection();
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, static_cast<xcb_window_t>(w.winId()), property, type, 0, 64),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    return QList<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

QList<quint32> States(const QWidget& w)
{
    return Property(w, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
}

NoteHooks Hooks()
{
    NoteHooks h;
    h.trayIcons = [](const QList<QIcon>&) -> std::unique_ptr<NoteTrayIcon> {
        return std::make_unique<FakeNoteTrayIcon>();
    };
    return h;
}

bool HaveX = false;
} // namespace

class TestNoteWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ordinaryWindowOffTheTaskbar();
    void positionGivenToTheWindowManager();
};

void TestNoteWindows::initTestCase()
{
    if (!HaveX)
        QSKIP("Xvfb is not installed");
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void TestNoteWindows::ordinaryWindowOffTheTaskbar()
{
    HandlerState handlers;
    StickyNotes notes(handlers);
    TFusenForm& note = notes.create(NoteKind::Msg, Hooks());
    note.ShowMsgList({{1, 38277.375, QStringLiteral("suzuki"), QStringLiteral("s"), QStringLiteral("c")}});

    const QList<quint32> types = Property(note, Atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
    QVERIFY(types.contains(Atom("_NET_WM_WINDOW_TYPE_NORMAL")));
    QVERIFY(!types.contains(Atom("_NET_WM_WINDOW_TYPE_UTILITY")));
    const xcb_atom_t skipTaskbar = Atom("_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t skipPager = Atom("_NET_WM_STATE_SKIP_PAGER");
    QList<quint32> states = States(note);
    QVERIFY(states.contains(skipTaskbar));
    QVERIFY(states.contains(skipPager));
    QVERIFY(states.contains(Atom("_NET_WM_STATE_ABOVE"))); // the toolkit's own, beside ours

    // Hidden by its button, the window is withdrawn, and a window manager
    // then drops its state; shown again from its tray icon, it is off the
    // task bar again.
    note.SpeedButton1Click();
    xcb_delete_property(Connection(), static_cast<xcb_window_t>(note.winId()), Atom("_NET_WM_STATE"));
    QVERIFY(States(note).isEmpty());
    note.CoolTrayIcon1Click();
    states = States(note);
    QVERIFY(states.contains(skipTaskbar));
    QVERIFY(states.contains(skipPager));
    QCOMPARE(states.count(skipTaskbar), 1);
}

void TestNoteWindows::positionGivenToTheWindowManager()
{
    HandlerState handlers;
    StickyNotes notes(handlers);
    notes.create(NoteKind::Mail, Hooks())
        .ShowMailList({{QStringLiteral("1"), 38277.375, QStringLiteral("sato"), QStringLiteral("s")}});
    TFusenForm& appro = notes.create(NoteKind::Appro, Hooks());
    appro.ShowApproList({{QStringLiteral("1"), 38277.375, QStringLiteral("t"), false}});

    // WM_NORMAL_HINTS: flags, then the position and size a window manager
    // that places windows itself is asked to keep.
    const QList<quint32> hints = Property(appro, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS);
    QVERIFY(hints.size() >= 5);
    constexpr quint32 USPosition = 1, PPosition = 4;
    QVERIFY(hints.at(0) & (USPosition | PPosition));
    QCOMPARE(QRect(int(hints.at(1)), int(hints.at(2)), int(hints.at(3)), int(hints.at(4))), QRect(5, 50, 150, 40));

    xcb_connection_t* c = Connection();
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, static_cast<xcb_window_t>(appro.winId())), nullptr),
        &std::free);
    QVERIFY(geometry);
    QCOMPARE(QRect(geometry->x, geometry->y, geometry->width, geometry->height), QRect(5, 50, 150, 40));
}

int main(int argc, char** argv)
{
    const XServer server;
    HaveX = !server.display().isEmpty();
    if (HaveX) {
        qputenv("DISPLAY", server.display());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication app(argc, argv);
    TestNoteWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_note_windows.moc"
