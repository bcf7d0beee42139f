#pragma once
// A small HTTP/1.1 server for the stand-in portal: requests with a
// Content-Length body, keep-alive, and answers that can also hang, stream a
// large body or drop the connection, so clients can be tried against bad
// servers. Needs QtCore and QtNetwork only.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

using PortalHeaders = QList<QPair<QByteArray, QByteArray>>;

struct PortalHttpRequest {
    int connectionId = 0; // the same for requests that came over one connection
    QByteArray method;
    QByteArray target; // path and query as sent
    QByteArray version;
    PortalHeaders headers;
    QByteArray body;

    // The first header of that name (any case); empty when there is none.
    QByteArray header(const QByteArray& name) const;
    QByteArray path() const;  // target without the query
    QByteArray query() const; // after "?", empty when none
};

struct PortalHttpResponse {
    enum class Mode {
        Normal, // status line, headers and body
        Hang,   // accept the request and never answer
        Drop,   // close the connection without answering
        Stream, // announce streamBytes and send them in chunks as the client reads
    };
    Mode mode = Mode::Normal;
    int status = 200;
    QByteArray reason = "OK";
    PortalHeaders headers;
    QByteArray body;
    qint64 streamBytes = 0;
    // Without it the length is not announced: the body ends when the
    // connection closes, so only the client's own limit can stop it early.
    bool announceLength = true;

    static PortalHttpResponse text(int status, const QByteArray& reason, const QByteArray& contentType,
                                   const QByteArray& body);
};

class PortalHttpServer {
public:
    using Handler = std::function<PortalHttpResponse(const PortalHttpRequest&)>;

    explicit PortalHttpServer(Handler handler);
    ~PortalHttpServer();
    PortalHttpServer(const PortalHttpServer&) = delete;
    PortalHttpServer& operator=(const PortalHttpServer&) = delete;

    // Serves from a thread of its own: for callers that block their own thread
    // while they wait for the answer. The handler runs on that thread.
    bool startThreaded(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    // Serves from the calling thread's event loop.
    bool listen(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    void stop();

    quint16 port() const { return port_; }
    QString errorString() const { return error_; }

private:
    class Worker;
    Handler handler_;
    Worker* worker_ = nullptr;
    class QThread* thread_ = nullptr;
    quint16 port_ = 0;
    QString error_;
};
