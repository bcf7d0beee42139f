#pragma once
// The fake portal for tests: the stand-in portal served over real HTTP on
// 127.0.0.1, on a free port, from a thread of its own so that the agent's
// blocking calls can reach it.
#include <thread>

#include "portal_service.h"

class FakePortal : public PortalService {
public:
    explicit FakePortal(PortalScenario scenario = DefaultScenario());
    ~FakePortal() override;

    bool isRunning() const { return server_.port() != 0; }
    quint16 port() const { return server_.port(); }
    // http://127.0.0.1:<port><folder>: what the user types into the URL field.
    QString portalUrl() const;
    QString serviceUrl() const; // portalUrl() + "/ws/POPUPSV.asmx"

    // One user "yamada" with the password "korvel" (UniqID 1001).
    static PortalScenario DefaultScenario();
    static QString PasswordMd5(const QString& password);

private:
    PortalHttpServer server_;
};

// A server on 127.0.0.1 that answers every request with the same bytes and
// then resets the connection: for answers no HTTP server sends on purpose
// (a body cut off half-way). A connection that sends nothing (the agent's
// reachability check) is simply closed.
class RawReplyServer {
public:
    explicit RawReplyServer(QByteArray reply);
    ~RawReplyServer();
    RawReplyServer(const RawReplyServer&) = delete;
    RawReplyServer& operator=(const RawReplyServer&) = delete;

    quint16 port() const { return port_; }

private:
    void serve();

    QByteArray reply_;
    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    quint16 port_ = 0;
    std::thread thread_;
};
