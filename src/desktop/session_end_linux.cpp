#include "desktop/qt_dialogs.h"
#include "desktop/session_end.h"
#include "platform/handler_state.h"

#include <QDBusConnection>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaMethod>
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

void SessionEndWatcher::onShutdownNotice(bool starting)
{
    if (starting)
        announce();
}

bool SessionEndWatcher::eventFilter(QObject* watched, QEvent* event)
{
    // The session manager's "die" arrives as a quit of the application, which
    // would otherwise only try to close the windows. Our own quit, at the end
    // of the close sequence, passes here too; the listener ignores it then.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
        announce();
    return QObject::eventFilter(watched, event);
}

void SessionEndWatcher::listen(QObject* context, std::function<void()> handler)
{
    connect(this, &SessionEndWatcher::sessionEnding, context, std::move(handler));
    if (pending_) {
        pending_ = false;
        QMetaObject::invokeMethod(this, &SessionEndWatcher::sessionEnding, Qt::QueuedConnection);
    }
}

void SessionEndWatcher::announce()
{
    // Whoever listens, or later: what holds the thread gives up now, and no
    // box or dialog waits for an answer any more.
    handlers_.raiseSessionEnding();
    RejectOpenDialogs();
    // Every notice is passed on: if the close sequence had to stop (a refused
    // save), the next notice must be able to run it again. The listener
    // ignores notices while it is already closing.
    if (!isSignalConnected(QMetaMethod::fromSignal(&SessionEndWatcher::sessionEnding))) {
        pending_ = true;
        return;
    }
    emit sessionEnding();
}
