#include "loopback_proxy.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <map>
#include <memory>

namespace {
// Skips the request line; lines are split on '\n' only, so trimming drops each '\r'. Returns the
// first match, or an empty array when the field is absent.
QByteArray Field(const QList<QByteArray>& lines, const QByteArray& name)
{
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0 && lines[i].left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return lines[i].mid(colon + 1).trimmed();
    }
    return {};
}
} // namespace

class LoopbackProxy::Worker : public QTcpServer {
public:
    explicit Worker(LoopbackProxy& owner) :
        owner_(owner)
    {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* client = new QTcpSocket(this);
        if (!client->setSocketDescriptor(descriptor)) {
            delete client;
            return;
        }
        const int id = ++lastId_;
        // The lambdas hold c, which stays valid until the disconnected handler erases the entry.
        Connection* c = connections_.emplace(id, std::make_unique<Connection>(id, client)).first->second.get();
        connect(client, &QTcpSocket::readyRead, this, [this, c] { read(*c); });
        connect(client, &QTcpSocket::disconnected, this, [this, id] { connections_.erase(id); });
    }

private:
    struct Connection {
        Connection(int id, QTcpSocket* client) :
            id(id),
            client(client)
        {}
        ~Connection()
        {
            // Signals are cut before the sockets go, and deleteLater is used because the erase
            // runs inside the client socket's own disconnected signal.
            client->disconnect();
            client->deleteLater();
            if (upstream) {
                upstream->disconnect();
                upstream->abort();
                upstream->deleteLater();
            }
        }
        int id;
        QTcpSocket* client;
        QPointer<QTcpSocket> upstream;
        QByteArray pending;
        bool tunnel = false;
    };

    // The upstream's end is passed on once what it sent has gone out.
    QTcpSocket* openUpstream(Connection& c, quint16 port)
    {
        auto* upstream = new QTcpSocket(this);
        c.upstream = upstream;
        QTcpSocket* client = c.client;
        connect(upstream, &QTcpSocket::readyRead, this, [client, upstream] { client->write(upstream->readAll()); });
        connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        // Only an error that leaves the upstream unconnected, such as a refused connection, ends
        // the client.
        connect(upstream, &QTcpSocket::errorOccurred, client, [client, upstream] {
            if (upstream->state() == QAbstractSocket::UnconnectedState)
                client->disconnectFromHost();
        });
        upstream->connectToHost(QHostAddress::LocalHost, port);
        return upstream;
    }

    void answer(Connection& c, Request& request, int status, const QByteArray& reason, const QByteArray& fields)
    {
        request.status = status;
        owner_.record(request);
        // Content-Length: 0 marks the end of the proxy's own answer, and the client connection
        // stays open for more requests.
        c.client->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n" + fields
                        + "Content-Length: 0\r\n\r\n");
    }

    void read(Connection& c)
    {
        // One read may bring several requests or part of one; the loop handles each complete
        // request and keeps the rest.
        c.pending += c.client->readAll();
        for (;;) {
            if (c.tunnel) {
                if (c.upstream && !c.pending.isEmpty())
                    c.upstream->write(std::exchange(c.pending, QByteArray()));
                return;
            }
            const qsizetype headEnd = c.pending.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const QList<QByteArray> lines = c.pending.left(headEnd).split('\n');
            const qsizetype length = Field(lines, "Content-Length").toLongLong();
            // With the head ending at index 80 and Content-Length: 10, 94 bytes are needed.
            if (c.pending.size() < headEnd + 4 + length)
                return;
            QByteArray body = c.pending.mid(headEnd + 4, length);
            c.pending.remove(0, headEnd + 4 + length);

            const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
            Request request;
            request.connectionId = c.id;
            request.method = start.value(0);
            request.target = start.value(1);
            request.host = Field(lines, "Host");
            request.proxyAuthorization = Field(lines, "Proxy-Authorization");
            request.authorization = !Field(lines, "Authorization").isEmpty();
            const QByteArray expected = owner_.expectedAuthorization();
            // An empty expectation means no credentials are required; otherwise the field must
            // match exactly.
            if (!expected.isEmpty() && request.proxyAuthorization != expected) {
                answer(c, request, 407, "Proxy Authentication Required",
                       "Proxy-Authenticate: Basic realm=\"proxy\"\r\n");
                continue;
            }

            if (request.method == "CONNECT") {
                const quint16 port = owner_.route_(request.target);
                if (port == 0) {
                    answer(c, request, 502, "Bad Gateway", {});
                    continue;
                }
                owner_.record(request);
                QTcpSocket* upstream = openUpstream(c, port);
                QTcpSocket* client = c.client;
                connect(upstream, &QTcpSocket::connected, client,
                        [client] { client->write("HTTP/1.1 200 Connection established\r\n\r\n"); });
                // Set before the loop goes on, so bytes already buffered after the CONNECT head go
                // up the tunnel on the next pass.
                c.tunnel = true;
                continue;
            }

            // Absolute form: http://host[:port]/path, passed on as /path.
            QByteArray authority = request.target.mid(7);
            QByteArray path = "/";
            if (const qsizetype slash = authority.indexOf('/'); slash >= 0) {
                path = authority.mid(slash);
                authority.truncate(slash);
            }
            if (!request.target.startsWith("http://") || !authority.contains(':'))
                authority += ":80";
            const quint16 port = request.target.startsWith("http://") ? owner_.route_(authority) : 0;
            if (port == 0) {
                answer(c, request, 502, "Bad Gateway", {});
                continue;
            }
            owner_.record(request);
            // The request line keeps the client's HTTP version, each header line is re-ended with
            // CRLF, and Proxy- fields are left out, so proxy credentials do not reach the server.
            QByteArray forwarded = request.method + ' ' + path + ' ' + start.value(2) + "\r\n";
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                if (!line.isEmpty() && !line.toLower().startsWith("proxy-"))
                    forwarded += line + "\r\n";
            }
            forwarded += "\r\n" + body;
            // Later requests on the same client connection reuse the upstream opened for the
            // first.
            QTcpSocket* upstream = c.upstream ? c.upstream.data() : openUpstream(c, port);
            upstream->write(forwarded);
        }
    }

    LoopbackProxy& owner_;
    int lastId_ = 0;
    std::map<int, std::unique_ptr<Connection>> connections_;
};

LoopbackProxy::LoopbackProxy(std::function<quint16(const QByteArray& hostAndPort)> route) :
    route_(std::move(route)),
    serving_(QStringLiteral("loopback proxy"), new Worker(*this))
{}

LoopbackProxy::~LoopbackProxy() = default;

void LoopbackProxy::requireCredentials(const QByteArray& user, const QByteArray& password)
{
    const std::lock_guard lock(mutex_);
    // User "u" with password "p" gives "Basic dTpw".
    expected_ = "Basic " + (user + ':' + password).toBase64();
}

QList<LoopbackProxy::Request> LoopbackProxy::requests() const
{
    const std::lock_guard lock(mutex_);
    // Returns a copy taken under the lock.
    return requests_;
}

void LoopbackProxy::record(const Request& request)
{
    const std::lock_guard lock(mutex_);
    requests_.append(request);
}

QByteArray LoopbackProxy::expectedAuthorization() const
{
    const std::lock_guard lock(mutex_);
    return expected_;
}
