#include "platform/session_end.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int signo)
{
    const char byte = static_cast<char>(signo);
    // write() is async-signal-safe; a full pipe only means a notice is pending.
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &byte, 1);
}

} // namespace

SessionEndWatcher::SessionEndWatcher(QObject* parent) : QObject(parent) {}

SessionEndWatcher::~SessionEndWatcher() = default;

void SessionEndWatcher::start()
{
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
        notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &SessionEndWatcher::onSignalPipe);
    }

    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The session manager asks before logging out; we answer "yes" at once
        // (never cancel the logout) and treat it as the end of the session.
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
            manager.release();
            announce();
        });
    }

    QDBusConnection::systemBus().connect(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForShutdown"), this,
        SLOT(onPrepareForShutdown(bool)));
}

void SessionEndWatcher::onSignalPipe()
{
    char buffer[16];
    [[maybe_unused]] ssize_t n = ::read(signalPipe[0], buffer, sizeof buffer);
    announce();
}

void SessionEndWatcher::onPrepareForShutdown(bool starting)
{
    if (starting)
        announce();
}

void SessionEndWatcher::announce()
{
    // The close sequence runs once; later notices of the same ending change nothing.
    if (announced_)
        return;
    announced_ = true;
    emit sessionEnding();
}
