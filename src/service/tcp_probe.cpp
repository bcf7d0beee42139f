#include "service/tcp_probe.h"

#include <QHostInfo>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/handler_state.h"
#include "platform/steady_clock.h"

namespace {
// How long a wait goes on before it looks whether the session is ending.
constexpr std::chrono::milliseconds WaitStep{250};
} // namespace

bool ProbeTcp(const HandlerState& handlers, const QString& host, int port, int timeoutMs)
{
    ProbeParts parts;
    parts.lookup = [&handlers](const QString& name, int budgetMs) {
        return LookupWithin(handlers, name, budgetMs, SystemResolve);
    };
    // The sockets wait in real time, so the deadline is kept on the real clock.
    parts.nowMs = [] {
        static const MonotonicClock clock;
        return clock.nowMs();
    };
    return ProbeTcp(handlers, host, port, timeoutMs, parts);
}

QList<QHostAddress> SystemResolve(const QString& host)
{
    return QHostInfo::fromName(host).addresses();
}

std::optional<QList<QHostAddress>> LookupWithin(const HandlerState& handlers, const QString& host, int budgetMs,
                                                const HostResolver& resolve)
{
    // The system resolver cannot be interrupted: a dead name server holds it
    // for as long as the system's own time-outs say. It runs on a thread of its
    // own, which outlives this call when it is late; what they share is kept
    // alive by whichever of the two finishes last.
    struct Shared {
        std::mutex mutex;
        std::condition_variable answered;
        bool done = false;
        QList<QHostAddress> addresses;
    };
    auto shared = std::make_shared<Shared>();
    try {
        std::thread([shared, host, resolve] {
            QList<QHostAddress> found = resolve(host);
            const std::lock_guard lock(shared->mutex);
            shared->addresses = std::move(found);
            shared->done = true;
            shared->answered.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return std::nullopt; // no thread to be had: the server counts as unreachable
    }
    std::unique_lock lock(shared->mutex);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(qMax(budgetMs, 0));
    // In steps, so that the end of the session is not kept waiting.
    while (!shared->done) {
        if (handlers.interruptWaits() || std::chrono::steady_clock::now() >= until)
            return std::nullopt;
        shared->answered.wait_until(lock, std::min(until, std::chrono::steady_clock::now() + WaitStep));
    }
    return std::move(shared->addresses);
}

bool ProbeTcp(const HandlerState& handlers, const QString& host, int port, int timeoutMs, const ProbeParts& parts)
{
    if (host.isEmpty() || port <= 0 || port > 65535)
        return false;
    // One deadline for the lookup and the connects together, so a slow name
    // server cannot stretch the wait.
    const qint64 deadline = parts.nowMs() + timeoutMs;

    QList<QHostAddress> addresses;
    if (QHostAddress literal; literal.setAddress(host)) {
        addresses.append(literal);
    } else {
        std::optional<QList<QHostAddress>> found = parts.lookup(host, timeoutMs);
        if (!found)
            return false;
        addresses = std::move(*found);
    }

    for (const QHostAddress& address : addresses) {
        const qint64 left = deadline - parts.nowMs();
        if (left <= 0)
            return false;
        QTcpSocket socket;
        // Straight to the target, which is the proxy itself when one applies:
        // nothing else (the desktop's proxy look-up included) stands between.
        socket.setProxy(QNetworkProxy::NoProxy);
        socket.connectToHost(address, static_cast<quint16>(port));
        bool connected = false;
        for (qint64 wait = left; wait > 0 && !handlers.interruptWaits(); wait = deadline - parts.nowMs()) {
            connected = socket.waitForConnected(static_cast<int>(std::min<qint64>(wait, WaitStep.count())));
            if (connected || socket.state() == QAbstractSocket::UnconnectedState)
                break; // connected, or refused
        }
        socket.abort();
        if (connected)
            return true;
    }
    return false;
}
