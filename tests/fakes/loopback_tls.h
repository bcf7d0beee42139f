#pragma once
// A TLS front on 127.0.0.1 for tests: takes TLS connections with a
// certificate and key of the test's and passes what they carry, decrypted, to
// a plain server on 127.0.0.1 (the fake portal) and back. It serves from a
// thread of its own, since the agent's calls block theirs.
#include <QSslCertificate>
#include <QSslKey>
#include <atomic>

#include "fakes/server_thread.h"

class LoopbackTlsFront {
public:
    LoopbackTlsFront(const QSslCertificate& certificate, const QSslKey& key, quint16 backendPort);
    ~LoopbackTlsFront();
    LoopbackTlsFront(const LoopbackTlsFront&) = delete;
    LoopbackTlsFront& operator=(const LoopbackTlsFront&) = delete;

    quint16 port() const { return serving_.port(); }
    // Connections whose handshake completed.
    int handshakes() const { return handshakes_.load(); }

private:
    class Worker;
    std::atomic<int> handshakes_{0};
    // Last: the server goes first, while what it uses is still there.
    ServerThread serving_;
};
