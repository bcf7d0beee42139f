#include "desktop/session_end.h"
#include "platform/handler_state.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};
// The one process-wide pointer to the agent's state: a signal handler takes no
// argument, so this is the only way it can reach the object whose flags the
// service calls and pauses look at. Set when the watcher is started, cleared
// when it goes (the state outlives its watcher).
std::atomic<HandlerState*> signalTarget{nullptr};
static_assert(std::atomic<HandlerState*>::is_always_lock_free, "read from a signal handler");

void onSignal(int signo)
{
    // Seen at once by a service call or a pause that holds the thread.
    if (HandlerState* target = signalTarget.load())
        target->raiseSessionEnding();
    const char byte = static_cast<char>(signo);
    // write() is async-signal-safe; a full pipe only means a notice is pending.
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &byte, 1);
}

} // namespace

SessionEndWatcher::SessionEndWatcher(HandlerState& handlers, QObject* parent) :
    QObject(parent),
    handlers_(handlers)
{}

SessionEndWatcher::~SessionEndWatcher()
{
    HandlerState* mine = &handlers_;
    signalTarget.compare_exchange_strong(mine, nullptr);
}

void SessionEndWatcher::start()
{
    signalTarget.store(&handlers_);
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0) {
        ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGHUP, &action, nullptr);
        ::sigaction(SIGINT, &action, nullptr);
    }
    if (signalPipe[0] >= 0) {
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &SessionEndWatcher::onOutsideNotice);
        source_ = notifier;
    }

    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Asked before a logout and at every checkpoint alike: we answer "yes"
        // at once (never holding up a logout) and go on running. A logout that
        // goes ahead tells us to die, which reaches the application as a quit.
        connect(app, &QGuiApplication::commitDataRequest, this, [](QSessionManager& manager) { manager.release(); });
        app->installEventFilter(this);
    }

    QDBusConnection::systemBus().connect(QStringLiteral("org.freedesktop.login1"),
                                         QStringLiteral("/org/freedesktop/login1"),
                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                         QStringLiteral("PrepareForShutdown"), this, SLOT(onShutdownNotice(bool)));
}

void SessionEndWatcher::onOutsideNotice()
{
    char buffer[16];
    [[maybe_unused]] ssize_t n = ::read(signalPipe[0], buffer, sizeof buffer);
    announce();
}
