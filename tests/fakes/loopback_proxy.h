#pragma once
// An HTTP proxy on 127.0.0.1 for tests: requests in absolute form are passed
// on (in origin form) and CONNECT opens a tunnel, both to servers on
// 127.0.0.1 that the test chooses by the address asked for, so nothing leaves
// the machine whatever name a request carries. It can demand Basic
// credentials, and it records what it was asked. It serves from a thread of
// its own, since the agent's calls block theirs.
#include <QByteArray>
#include <QList>
#include <functional>
#include <mutex>

#include "fakes/server_thread.h"

class LoopbackProxy {
public:
    struct Request {
        int connectionId = 0;
        QByteArray method;
        QByteArray target; // as asked: an absolute URL, or host:port for CONNECT
        QByteArray host;   // the Host field
        QByteArray proxyAuthorization;
        bool authorization = false; // an Authorization field was present
        int status = 0;             // what the proxy itself answered (0: passed on)
    };

    // route: the 127.0.0.1 port that serves host:port (0: none, 502).
    explicit LoopbackProxy(std::function<quint16(const QByteArray& hostAndPort)> route);
    ~LoopbackProxy();
    LoopbackProxy(const LoopbackProxy&) = delete;
    LoopbackProxy& operator=(const LoopbackProxy&) = delete;

    quint16 port() const { return serving_.port(); }
    // From now on, requests without these credentials get 407.
    void requireCredentials(const QByteArray& user, const QByteArray& password);
    QList<Request> requests() const;

private:
    class Worker;
    friend class Worker;
    void record(const Request& request);
    QByteArray expectedAuthorization() const;

    std::function<quint16(const QByteArray&)> route_;
    mutable std::mutex mutex_;
    QByteArray expected_;
    QList<Request> requests_;
    // Last: the server goes first, while what it uses is still there.
    ServerThread serving_;
};
