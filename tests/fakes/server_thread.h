#pragma once
// A test server listening on 127.0.0.1 from a thread of its own, since the
// agent's calls block the test's thread.
#include <QString>
#include <QtGlobal>

class QTcpServer;
class QThread;

class ServerThread {
public:
    // Takes the server, moves it to a new thread and listens on a free port
    // there; returns once it listens (port() 0: it could not).
    ServerThread(const QString& name, QTcpServer* server);
    // Deletes the server in its thread, then ends the thread.
    ~ServerThread();
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    quint16 port() const { return port_; }

private:
    QThread* thread_ = nullptr;
    QTcpServer* server_ = nullptr;
    quint16 port_ = 0;
};
