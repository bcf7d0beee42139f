/*
 * Serves HTTP for the simulator. PortalHttpServer owns one Worker, which runs either on the
 * caller's thread or is moved to a QThread of its own. The Worker owns the QTcpServer and keeps
 * per-connection state keyed by socket. Incoming bytes collect in that connection's buffer and are
 * cut into complete requests one at a time. Each request goes to the shared handler, and the
 * answer is written, hung, dropped or streamed according to its mode. Streamed bodies are refilled
 * from bytesWritten. stop deletes the Worker on its own thread before ending that thread.
 */
#include "portal_http.h"

#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {
// A header block that grows past 64 KiB without its blank line, or a Content-Length above 16 MiB,
// aborts the connection.
constexpr qsizetype MaxHeaderBytes = 64 * 1024;
constexpr qsizetype MaxBodyBytes = 16 * 1024 * 1024;
// pump keeps fewer than two such chunks queued on a socket.
constexpr qint64 StreamChunk = 256 * 1024;
} // namespace

// QByteArray's case-insensitive compare folds ASCII letters only. The list is searched in arrival
// order.
QByteArray PortalHttpRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QByteArray PortalHttpRequest::path() const
{
    // Only the first "?" splits: for "/a/b?x=1?y", path gives "/a/b" and query gives "x=1?y".
    const qsizetype q = target.indexOf('?');
    return q < 0 ? target : target.left(q);
}

QByteArray PortalHttpRequest::query() const
{
    const qsizetype q = target.indexOf('?');
    return q < 0 ? QByteArray() : target.mid(q + 1);
}

// Only Content-Type is set here; respond adds Content-Length and Connection.
PortalHttpResponse PortalHttpResponse::text(int status, const QByteArray& reason, const QByteArray& contentType,
                                            const QByteArray& body)
{
    PortalHttpResponse r;
    r.status = status;
    r.reason = reason;
    r.headers.append({"Content-Type", contentType});
    r.body = body;
    return r;
}

// Every slot is connected with the Worker as context, so all of them run on the thread the Worker
// lives on.
class PortalHttpServer::Worker : public QObject {
public:
    explicit Worker(Handler& handler) :
        handler_(handler)
    {}

    bool listen(const QHostAddress& address, quint16 port)
    {
        // Parented to the Worker, so deleting the Worker also closes the listening socket.
        // Accepted sockets are children of the QTcpServer and go with it.
        server_ = new QTcpServer(this);
        QObject::connect(server_, &QTcpServer::newConnection, this, [this] { accept(); });
        if (!server_->listen(address, port)) {
            error_ = server_->errorString();
            return false;
        }
        return true;
    }
    // Stays 0 until listen has succeeded.
    quint16 port() const { return server_ ? server_->serverPort() : 0; }
    QString error() const { return error_; }

private:
    // id numbers connections from 1 in accept order. buffer holds bytes not yet consumed.
    // streamLeft counts the streamed body still to be queued.
    struct Connection {
        int id = 0;
        QByteArray buffer;
        qint64 streamLeft = 0;
        bool closeAfter = false;
        bool parked = false; // a hung answer: nothing more is read or written
    };

    void accept()
    {
        // One newConnection signal can cover several pending sockets, so all of them are taken.
        // LowDelay turns off Nagle's algorithm, so small answers go out at once.
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            connections_.insert(socket, Connection{++lastId_, {}, 0, false, false});
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            QObject::connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { pump(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // deleteLater, not delete, because the socket is still emitting the signal.
                connections_.remove(socket);
                socket->deleteLater();
            });
        }
    }

    // One readAll per readyRead, then a loop that answers every complete request in the buffer, so
    // pipelined requests arriving together are all served. The new bytes are appended only on the
    // first pass.
    void read(QTcpSocket* socket)
    {
        const QByteArray incoming = socket->readAll();
        for (bool first = true;; first = false) {
            // Looked up afresh each time: answering may have closed the connection.
            auto it = connections_.find(socket);
            if (it == connections_.end() || socket->state() != QAbstractSocket::ConnectedState)
                return;
            Connection& c = *it;
            // A parked connection, or one still streaming, takes no new request.
            if (c.parked || c.streamLeft > 0)
                return;
            if (first)
                c.buffer += incoming;
            // end is the position of the blank line, so the body starts at end + 4.
            const qsizetype end = c.buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                if (c.buffer.size() > MaxHeaderBytes)
                    socket->abort();
                return;
            }
            PortalHttpRequest request;
            request.connectionId = c.id;
            // Lines are split on \n and trimmed, which strips the \r. A header line without a
            // colon, or starting with one, is ignored.
            const QList<QByteArray> lines = c.buffer.left(end).split('\n');
            // "GET /x HTTP/1.1" gives three parts. A double space or a missing version gives
            // another count, and the connection is aborted.
            const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
            if (start.size() != 3) {
                socket->abort();
                return;
            }
            request.method = start[0];
            request.target = start[1];
            request.version = start[2];
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon > 0)
                    request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            }
            bool ok = true;
            const QByteArray lengthText = request.header("Content-Length");
            // No Content-Length means no body. With end at 100 and a length of 20, the buffer
            // needs 124 bytes. Until then it is left whole, and the headers are parsed again on
            // the next read.
            const qsizetype length = lengthText.isEmpty() ? 0 : lengthText.toLongLong(&ok);
            if (!ok || length < 0 || length > MaxBodyBytes) {
                socket->abort();
                return;
            }
            if (c.buffer.size() < end + 4 + length)
                return;
            request.body = c.buffer.mid(end + 4, length);
            c.buffer.remove(0, end + 4 + length);
            // Decided per request: "Connection: close" or any HTTP/1.0 request closes after the
            // answer.
            c.closeAfter = request.header("Connection").compare("close", Qt::CaseInsensitive) == 0
                || request.version == "HTTP/1.0";
            // c is a reference into the hash. respond may disconnect, which can remove the entry,
            // so c is not used after this call.
            respond(socket, c, handler_(request));
        }
    }

    void respond(QTcpSocket* socket, Connection& c, const PortalHttpResponse& r)
    {
        using Mode = PortalHttpResponse::Mode;
        // The socket stays open and the request unanswered until the client gives up.
        if (r.mode == Mode::Hang) {
            c.parked = true;
            return;
        }
        if (r.mode == Mode::Drop) {
            socket->disconnectFromHost();
            return;
        }
        // The status line always says HTTP/1.1, whatever version the request used.
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + r.reason + "\r\n";
        for (const auto& [key, value] : r.headers)
            head += key + ": " + value + "\r\n";
        const qint64 length = r.mode == Mode::Stream ? r.streamBytes : r.body.size();
        // Without a length, closing the connection is the only end marker, so closing is forced.
        if (r.announceLength)
            head += "Content-Length: " + QByteArray::number(length) + "\r\n";
        else
            c.closeAfter = true;
        head += c.closeAfter ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
        head += "\r\n";
        socket->write(head);
        // Only the head is written now. pump queues the body here and again on each bytesWritten.
        if (r.mode == Mode::Stream) {
            c.streamLeft = r.streamBytes;
            pump(socket);
            return;
        }
        socket->write(r.body);
        // disconnectFromHost sends what is still queued before closing, so the body is not cut
        // off.
        if (c.closeAfter)
            socket->disconnectFromHost();
    }

    // Feeds a streamed body as fast as the client takes it, never holding
    // more than a few chunks in memory.
    void pump(QTcpSocket* socket)
    {
        // Connected to every socket's bytesWritten; connections that are not streaming return here
        // at once.
        auto it = connections_.find(socket);
        if (it == connections_.end() || it->streamLeft <= 0)
            return;
        // One shared buffer of 'x' bytes. The static local is built once, and its initialisation
        // holds across threads.
        static const QByteArray chunk(StreamChunk, 'x');
        // With 600 KiB to stream, the first call queues 256 and then 256 more, stopping at 512
        // queued. The last 88 go after bytesWritten reports progress.
        while (it->streamLeft > 0 && socket->bytesToWrite() < 2 * StreamChunk) {
            const qint64 n = qMin(it->streamLeft, StreamChunk);
            socket->write(chunk.constData(), n);
            it->streamLeft -= n;
        }
        // The close comes only once the whole body is queued.
        if (it->streamLeft == 0 && it->closeAfter)
            socket->disconnectFromHost();
    }

    // Refers to PortalHttpServer's handler_, so the Worker must be deleted before the server; stop
    // sees to that.
    Handler& handler_;
    QTcpServer* server_ = nullptr;
    QHash<QTcpSocket*, Connection> connections_;
    int lastId_ = 0;
    QString error_;
};

PortalHttpServer::PortalHttpServer(Handler handler) :
    handler_(std::move(handler))
{}

// Stopping here removes the worker and thread while handler_ still exists.
PortalHttpServer::~PortalHttpServer()
{
    stop();
}

bool PortalHttpServer::listen(const QHostAddress& address, quint16 port)
{
    // A running worker is stopped first, so calling listen again restarts on the new address. On
    // failure, port() is 0 and errorString keeps the reason.
    stop();
    worker_ = new Worker(handler_);
    if (!worker_->listen(address, port)) {
        error_ = worker_->error();
        stop();
        return false;
    }
    port_ = worker_->port();
    return true;
}

bool PortalHttpServer::startThreaded(const QHostAddress& address, quint16 port)
{
    stop();
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("fake portal"));
    worker_ = new Worker(handler_);
    worker_->moveToThread(thread_);
    // The thread must be running before the blocking call, or the caller would wait forever.
    // listen runs on the worker's thread, so the QTcpServer belongs to that thread. The caller
    // waits meanwhile, which keeps ok, address and port valid for the capture by reference.
    thread_->start();
    bool ok = false;
    Worker* worker = worker_;
    QMetaObject::invokeMethod(
        worker_, [&] { ok = worker->listen(address, port); }, Qt::BlockingQueuedConnection);
    if (!ok) {
        error_ = worker_->error();
        stop();
        return false;
    }
    port_ = worker_->port();
    return true;
}

void PortalHttpServer::stop()
{
    // The Worker and its sockets belong to the worker thread, so they are deleted there before the
    // thread is told to quit and then awaited. Without a thread, the Worker is deleted directly.
    // error_ is kept, so errorString survives a failed start.
    if (thread_) {
        if (worker_) {
            Worker* worker = worker_;
            QMetaObject::invokeMethod(
                worker_, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
        }
        thread_->quit();
        thread_->wait();
        delete thread_;
        thread_ = nullptr;
    } else {
        delete worker_;
    }
    worker_ = nullptr;
    port_ = 0;
}
