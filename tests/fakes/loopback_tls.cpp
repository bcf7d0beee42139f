#include "loopback_tls.h"

#include <QPointer>
#include <QSslSocket>
#include <QTcpServer>

class LoopbackTlsFront::Worker : public QTcpServer {
public:
    Worker(QSslCertificate certificate, QSslKey key, quint16 backendPort, std::atomic<int>& handshakes) :
        certificate_(std::move(certificate)),
        key_(std::move(key)),
        backendPort_(backendPort),
        handshakes_(handshakes)
    {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* tls = new QSslSocket(this);
        if (!tls->setSocketDescriptor(descriptor)) {
            delete tls;
            return;
        }
        tls->setLocalCertificate(certificate_);
        tls->setPrivateKey(key_);
        // No certificate is asked of the client.
        tls->setPeerVerifyMode(QSslSocket::VerifyNone);
        auto* backend = new QTcpSocket(this);
        const QPointer<QSslSocket> client(tls);
        const QPointer<QTcpSocket> server(backend);
        // The backend's end is passed on once what it sent has gone out; the
        // client's end, or a failed handshake, ends both at once.
        auto backendEnded = [client, server] {
            if (client)
                client->disconnectFromHost();
            if (server) {
                // Cutting the backend's signals first stops any further relaying into the closing
                // client.
                server->disconnect();
                server->deleteLater();
            }
        };
        auto clientEnded = [client, server] {
            for (QAbstractSocket* s :
                 {static_cast<QAbstractSocket*>(client.data()), static_cast<QAbstractSocket*>(server.data())}) {
                if (s) {
                    s->disconnect();
                    // abort drops unsent bytes and closes at once, unlike the backend's end.
                    s->abort();
                    s->deleteLater();
                }
            }
        };
        connect(tls, &QSslSocket::encrypted, this, [this, backend] {
            ++handshakes_;
            backend->connectToHost(QHostAddress::LocalHost, backendPort_);
        });
        // Written before the backend is connected, the bytes wait in its buffer.
        connect(tls, &QSslSocket::readyRead, this, [tls, backend] { backend->write(tls->readAll()); });
        connect(backend, &QTcpSocket::readyRead, this, [tls, backend] { tls->write(backend->readAll()); });
        connect(tls, &QSslSocket::disconnected, this, clientEnded);
        // Errors while connected are ignored; a failed handshake, which leaves the socket
        // unconnected, tears down both sockets.
        connect(tls, &QSslSocket::errorOccurred, this, [tls, clientEnded] {
            if (tls->state() != QAbstractSocket::ConnectedState)
                clientEnded();
        });
        connect(backend, &QTcpSocket::disconnected, this, backendEnded);
        // Only an error that leaves the backend unconnected, such as a refused connection, ends
        // the pair.
        connect(backend, &QTcpSocket::errorOccurred, this, [backend, backendEnded] {
            if (backend->state() == QAbstractSocket::UnconnectedState)
                backendEnded();
        });
        // Starts the server side of the handshake; encrypted fires when it completes.
        tls->startServerEncryption();
    }

private:
    QSslCertificate certificate_;
    QSslKey key_;
    quint16 backendPort_;
    std::atomic<int>& handshakes_;
};

LoopbackTlsFront::LoopbackTlsFront(const QSslCertificate& certificate, const QSslKey& key, quint16 backendPort) :
    serving_(QStringLiteral("tls front"), new Worker(certificate, key, backendPort, handshakes_))
{}

LoopbackTlsFront::~LoopbackTlsFront() = default;
