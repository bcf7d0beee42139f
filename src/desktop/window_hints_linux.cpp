/*
 * Linux side of the floating-window hints. The window flags depend on whether a tiling window
 * manager runs. On X11, _NET_WM_STATE is edited over the application's xcb connection so that the
 * task bar and pager leave the window out. Under sway or i3, the window manager's IPC socket is
 * asked for the focused workspace, which narrows the free area. The atoms are interned once and
 * kept for the program's life.
 */
#include "desktop/window_hints.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QScreen>
#include <QWidget>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {
struct StateAtoms {
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t skipPager = XCB_ATOM_NONE;
};

// Waits for one intern reply. A failed request gives XCB_ATOM_NONE, and KeepOffTaskbar then does
// nothing.
xcb_atom_t Intern(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Asked once: the application keeps one display connection all its life.
const StateAtoms& Atoms(xcb_connection_t* connection)
{
    // All three requests are sent before any reply is awaited, so the lookups cost a single round
    // trip. The connection passed on the first call is the only one ever used.
    static const StateAtoms atoms = [connection] {
        const auto ask = [connection](const char* name) {
            return xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
        };
        const xcb_intern_atom_cookie_t state = ask("_NET_WM_STATE");
        const xcb_intern_atom_cookie_t taskbar = ask("_NET_WM_STATE_SKIP_TASKBAR");
        const xcb_intern_atom_cookie_t pager = ask("_NET_WM_STATE_SKIP_PAGER");
        return StateAtoms{Intern(connection, state), Intern(connection, taskbar), Intern(connection, pager)};
    }();
    return atoms;
}
} // namespace

bool TilingWindowManagerIn(const QByteArray& currentDesktop, bool swaySocket, bool i3Socket)
{
    if (swaySocket || i3Socket)
        return true;
    // The desktop name may list several names separated by colons, and any one of them being sway
    // or i3, in any case, counts. For example, "sway:wlroots" gives true.
    for (const QByteArray& name : currentDesktop.split(':')) {
        if (name.compare("sway", Qt::CaseInsensitive) == 0 || name.compare("i3", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

Qt::WindowFlags FloatingWindowFlags()
{
    // Read once, so a change to the environment later in the program's life is not seen.
    static const bool tiling = TilingWindowManagerIn(qgetenv("XDG_CURRENT_DESKTOP"), qEnvironmentVariableIsSet("SWAYSOCK"),
                                                     qEnvironmentVariableIsSet("I3SOCK"));
    const Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    // Bypassing the window manager stops a tiling one from tiling or centring the window.
    return tiling ? flags | Qt::X11BypassWindowManagerHint : flags;
}

void KeepOffTaskbar(QWidget& window)
{
    // Wayland has no such request, and offscreen no task bar.
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window.isWindow())
        return;
    const StateAtoms& atoms = Atoms(connection);
    if (atoms.state == XCB_ATOM_NONE || atoms.skipTaskbar == XCB_ATOM_NONE || atoms.skipPager == XCB_ATOM_NONE)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());

    // The toolkit adds its own states (always on top) to the property as it
    // finds it when it maps the window: ours go in first, beside any there.
    QList<xcb_atom_t> states;
    // Up to 1024 values of the existing state are read, so that states already set are kept.
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, id, atoms.state, XCB_ATOM_ATOM, 0, 1024), nullptr),
        &std::free);
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        states = QList<xcb_atom_t>(values, values + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t));
    }
    const qsizetype before = states.size();
    for (const xcb_atom_t wanted : {atoms.skipTaskbar, atoms.skipPager})
        if (!states.contains(wanted))
            states.append(wanted);
    if (states.size() == before)
        return;
    // Replace mode writes the merged list back, with the existing states first and ours after
    // them.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atoms.state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.constData());
}

namespace {

// The window manager's answer is small (a few KiB); a larger one is not
// what we asked for.
constexpr quint32 IpcAnswerMax = 1 << 20;
constexpr int IpcWaitMs = 200;
constexpr quint32 IpcGetWorkspaces = 1;

// Every byte of `size`, within what is left of the wait.
bool Transfer(int fd, char* data, size_t size, bool sending, int waitMs)
{
    while (size > 0) {
        pollfd p{fd, short(sending ? POLLOUT : POLLIN), 0};
        if (::poll(&p, 1, waitMs) <= 0)
            return false;
        // MSG_NOSIGNAL makes a closed peer show up as an error instead of raising SIGPIPE.
        const ssize_t n = sending ? ::send(fd, data, size, MSG_NOSIGNAL) : ::recv(fd, data, size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// GET_WORKSPACES over the i3 IPC socket at path (sway speaks the same).
QByteArray AskWorkspaces(const QByteArray& path)
{
    sockaddr_un address{};
    // The path must leave room in sun_path for the terminating zero, which the zeroed address
    // supplies.
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
        return {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // The socket is non-blocking, so connect may report EINPROGRESS, and the first poll for
    // writing waits until the connection is made.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return {};
    QByteArray answer;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 || errno == EINPROGRESS) {
        QByteArray request("i3-ipc");
        // The request is the magic string followed by two native-order 32-bit words: a zero
        // payload length and the message type.
        const quint32 header[2] = {0, IpcGetWorkspaces};
        request.append(reinterpret_cast<const char*>(header), sizeof(header));
        // The reply header is 14 bytes: the 6-byte magic, then a 32-bit payload length and a
        // 32-bit type. Only the length is used.
        char head[14];
        quint32 length = 0;
        if (Transfer(fd, request.data(), size_t(request.size()), true, IpcWaitMs)
            && Transfer(fd, head, sizeof(head), false, IpcWaitMs) && std::memcmp(head, "i3-ipc", 6) == 0) {
            std::memcpy(&length, head + 6, sizeof(length));
            if (length <= IpcAnswerMax) {
                answer.resize(qsizetype(length));
                if (!Transfer(fd, answer.data(), length, false, IpcWaitMs))
                    answer.clear();
            }
        }
    }
    ::close(fd);
    return answer;
}

} // namespace

QRect FocusedWorkspaceIn(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // Input that is not a JSON array has no workspaces and gives an empty rect. Otherwise the
    // first focused workspace is used.
    for (const QJsonValue& workspace : document.array()) {
        const QJsonObject w = workspace.toObject();
        if (!w.value(QLatin1String("focused")).toBool())
            continue;
        const QJsonObject r = w.value(QLatin1String("rect")).toObject();
        const QRect rect(r.value(QLatin1String("x")).toInt(), r.value(QLatin1String("y")).toInt(),
                         r.value(QLatin1String("width")).toInt(), r.value(QLatin1String("height")).toInt());
        // A missing width or height reads as 0, which makes the rect invalid, so an empty one is
        // returned.
        return rect.isValid() ? rect : QRect();
    }
    return {};
}

QRect FreeDesktopArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // The IPC is asked only under a tiling window manager, which the bypass flag marks. Otherwise
    // Qt's available geometry is returned.
    if (!(FloatingWindowFlags() & Qt::X11BypassWindowManagerHint))
        return available;
    // SWAYSOCK is used before I3SOCK when both are set. If neither is set, the path is empty and
    // AskWorkspaces returns nothing.
    QByteArray socket = qgetenv("SWAYSOCK");
    if (socket.isEmpty())
        socket = qgetenv("I3SOCK");
    const QRect workspace = FocusedWorkspaceIn(AskWorkspaces(socket));
    // Within the screen the notes are placed on, or not at all.
    return workspace.isValid() && (available.isEmpty() || available.intersects(workspace))
        ? (available.isEmpty() ? workspace : available.intersected(workspace))
        : available;
}
