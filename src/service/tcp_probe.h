#pragma once
#include <QHostAddress>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class HandlerState;

// Opens a TCP connection to host:port and closes it at once. True when the
// server accepted within timeoutMs, the name lookup included; false at once
// when the handlers' session begins to end. Host names go through the system
// resolver.
bool ProbeTcp(const HandlerState& handlers, const QString& host, int port, int timeoutMs);

// A blocking name lookup: the host's addresses, none when it has none.
using HostResolver = std::function<QList<QHostAddress>(const QString& host)>;
QList<QHostAddress> SystemResolve(const QString& host);

// Runs resolve on a helper thread and waits for its answer at most budgetMs,
// and not past the start of the session's end. Nothing when the answer is
// late; the lookup then finishes on its own and its answer is dropped.
std::optional<QList<QHostAddress>> LookupWithin(const HandlerState& handlers, const QString& host, int budgetMs,
                                                const HostResolver& resolve);

// What the probe is made of, for tests to replace: the bounded lookup and a
// monotonic clock in milliseconds.
struct ProbeParts {
    std::function<std::optional<QList<QHostAddress>>(const QString& host, int budgetMs)> lookup;
    std::function<qint64()> nowMs;
};
bool ProbeTcp(const HandlerState& handlers, const QString& host, int port, int timeoutMs, const ProbeParts& parts);
