#include "service/http_transport.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSet>
#include <QSslSocket>
#include <QUrl>

#include "core/korvel_error.h"
#include "platform/handler_state.h"
#include "service/env_proxy.h"
#include "service/http_response_parser.h"
#include "service/secret_wipe.h"
#include "service/service_texts.h"
#include "service/tcp_probe.h"

namespace {

const QByteArray UserAgent = QByteArrayLiteral("KorvelPopup");
// Every wait is cut into slices this long, to look at the end of the session.
constexpr int WaitSliceMs = 250;
// What the socket reads ahead of us; the parser takes it piece by piece.
constexpr qint64 SocketReadBufferBytes = 64 * 1024;
// From this size on, a socket's write shares the caller's buffer instead of
// copying it (Qt's QIODevice write chunk); the wipe after the write then
// reaches the only copy of the request.
constexpr qsizetype SharedWriteBytes = 4096;

// A failure of the connection, in the system's words.
struct TransportFailed {
    QString description;
};
struct SessionEnded {};
struct AnswerTooLarge {};

class Deadline {
public:
    explicit Deadline(int ms) :
        ms_(ms)
    {
        timer_.start();
    }
    int left() const { return static_cast<int>(qMax<qint64>(0, ms_ - timer_.elapsed())); }
    int slice() const { return qMin(WaitSliceMs, left()); }
    int ms() const { return ms_; }

private:
    QElapsedTimer timer_;
    int ms_;
};

QByteArray hostHeader(const QUrl& url)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = url.scheme() == u"https" ? 443 : 80;
    if (url.port(defaultPort) != defaultPort)
        host += ':' + QByteArray::number(url.port());
    return host;
}

// "Basic " and the Base64 of user:password, built straight into `into`, which
// has room for it: no copy of the secret is left behind in freed memory.
void AppendBasic(QByteArray& into, const QString& user, const QString& password)
{
    QByteArray userBytes = user.toUtf8();
    QByteArray passwordBytes = password.toUtf8();
    QByteArray plain;
    plain.reserve(userBytes.size() + 1 + passwordBytes.size());
    plain.append(userBytes.constData(), userBytes.size());
    plain.append(':');
    plain.append(passwordBytes.constData(), passwordBytes.size());
    WipeSecret(userBytes);
    WipeSecret(passwordBytes);
    QByteArray encoded = plain.toBase64();
    WipeSecret(plain);
    into.append("Basic ");
    into.append(encoded.constData(), encoded.size());
    WipeSecret(encoded);
}

// Room for "Basic " and the Base64 of user:password (UTF-8 takes at most
// three bytes for each UTF-16 unit).
qsizetype BasicSize(const QString& user, const QString& password)
{
    return 6 + ((user.size() + password.size()) * 3 + 1 + 2) / 3 * 4;
}

bool offersBasic(const HttpResponseParser& answer)
{
    for (const QByteArray& challenge : answer.headers("WWW-Authenticate"))
        for (const QByteArray& part : challenge.split(','))
            if (part.trimmed().toLower().startsWith("basic"))
                return true;
    return false;
}

} // namespace

struct HttpTransport::Impl {
    using Lookup = HttpTransport::Lookup;

    explicit Impl(const HandlerState& state) :
        handlers(state)
    {}

    const HandlerState& handlers;

    // A plain socket for http: the TLS library is loaded only for https.
    std::unique_ptr<QTcpSocket> socket;
    QString connectionKey; // where the open connection goes, and through what
    // Addresses that asked for Basic credentials, for this process only.
    QSet<QString> challenged;

    void drop()
    {
        if (socket)
            socket->abort();
        socket.reset();
        connectionKey.clear();
    }

    // Waits on `step` in slices until it is done, the deadline passes or the
    // session ends; a socket error other than a slice's time-out ends it too.
    template <class Step> void wait(const Deadline& deadline, const QString& timeoutText, Step step)
    {
        for (;;) {
            if (handlers.interruptWaits())
                throw SessionEnded{};
            const int slice = deadline.slice();
            if (slice <= 0)
                throw TransportFailed{timeoutText};
            if (step(slice))
                return;
            if (socket->error() != QAbstractSocket::SocketTimeoutError
                && socket->error() != QAbstractSocket::UnknownSocketError)
                throw TransportFailed{socket->errorString()};
        }
    }

    // The addresses of a host, within the connect's deadline: the system
    // resolver cannot be interrupted, so it is not waited for past it (nor
    // past the end of the session).
    QList<QHostAddress> resolve(const Lookup& lookup, const QString& host, const Deadline& connecting,
                                int connectTimeoutMs)
    {
        if (QHostAddress literal; literal.setAddress(host))
            return {literal};
        if (handlers.interruptWaits())
            throw SessionEnded{};
        const std::optional<QList<QHostAddress>> found = lookup(host, connecting.left());
        if (handlers.interruptWaits())
            throw SessionEnded{};
        if (!found)
            throw TransportFailed{QStringLiteral("Resolving timed out after %1 milliseconds").arg(connectTimeoutMs)};
        if (found->isEmpty())
            throw TransportFailed{QStringLiteral("Host not found")};
        return *found;
    }

    // A connection to the server (or its proxy), open and ready; true when an
    // open one was reused.
    bool connect(const QUrl& url, const ProxyChoice& proxy, const Lookup& lookup, int connectTimeoutMs,
                 const Deadline& overall)
    {
        const bool secure = url.scheme() == u"https";
        const quint16 port = static_cast<quint16>(url.port(secure ? 443 : 80));
        const bool direct = proxy.proxy.type() == QNetworkProxy::NoProxy;
        const bool viaHttpProxy = proxy.proxy.type() == QNetworkProxy::HttpProxy && !secure;
        const QString key = QStringLiteral("%1://%2:%3 via %4:%5:%6")
                                .arg(url.scheme(), url.host())
                                .arg(port)
                                .arg(int(proxy.proxy.type()))
                                .arg(proxy.proxy.hostName())
                                .arg(proxy.proxy.port());
        if (socket && connectionKey == key && socket->state() == QAbstractSocket::ConnectedState) {
            // A server that closed it meanwhile has left its end (or nothing)
            // to read: such a connection carries no further request.
            if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(0)
                && socket->state() == QAbstractSocket::ConnectedState)
                return true;
        }
        drop();

        const Deadline connecting(qMin(connectTimeoutMs, overall.left()));
        const QString timeout = QStringLiteral("Connection timed out after %1 milliseconds").arg(connectTimeoutMs);
        // We look up only the name we connect to ourselves: the server's, or
        // the proxy's. Through a tunnel the proxy looks up the server's name,
        // which the desktop often cannot.
        const QList<QHostAddress> addresses = resolve(lookup, direct ? url.host() : proxy.proxy.hostName(), connecting,
                                                      connectTimeoutMs);
        for (qsizetype i = 0;; ++i) {
            const QHostAddress& address = addresses[i];
            QSslSocket* tls = nullptr;
            if (secure) {
                auto encrypted = std::make_unique<QSslSocket>();
                tls = encrypted.get();
                socket = std::move(encrypted);
            } else {
                socket = std::make_unique<QTcpSocket>();
            }
            socket->setReadBufferSize(SocketReadBufferBytes);
            // An HTTP proxy for plain HTTP is spoken to directly (it gets the
            // whole address); any other proxy carries the connection as a
            // tunnel, reached at the address just looked up. No proxy means
            // none: the desktop's own proxy look-up is never asked.
            if (direct || viaHttpProxy) {
                socket->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
            } else {
                QNetworkProxy tunnel = proxy.proxy;
                tunnel.setHostName(address.toString());
                socket->setProxy(tunnel);
            }
            if (viaHttpProxy)
                socket->connectToHost(address, proxy.proxy.port());
            else if (!direct && tls)
                tls->connectToHostEncrypted(url.host(), port);
            else if (!direct)
                socket->connectToHost(url.host(), port);
            else if (tls) // the certificate is checked against the name in the URL
                tls->connectToHostEncrypted(address.toString(), port, url.host());
            else
                socket->connectToHost(address, port);
            try {
                wait(connecting, timeout, [&](int ms) { return socket->waitForConnected(ms); });
            } catch (const TransportFailed&) {
                // Refused there: the next address, while there is time.
                if (i + 1 < addresses.size() && connecting.left() > 0) {
                    drop();
                    continue;
                }
                throw;
            }
            if (tls) {
                // Certificates are checked by the socket; a failed check ends here.
                wait(connecting, timeout, [&](int ms) { return tls->waitForEncrypted(ms); });
            }
            break;
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connectionKey = key;
        return false;
    }
};

HttpTransport::HttpTransport(const HandlerState& handlers) :
    d(std::make_unique<Impl>(handlers))
{
    lookup_ = [&handlers](const QString& host, int budgetMs) {
        return LookupWithin(handlers, host, budgetMs, SystemResolve);
    };
}

HttpTransport::~HttpTransport()
{
    d->drop();
}

HttpAnswer HttpTransport::post(const QString& url, const QString& soapAction, const QByteArray& document)
{
    beforePost();

    auto fail = [&](const QString& description) -> KorvelError {
        return KorvelError(ServiceTexts::TransportFailure.arg(description, url, soapAction));
    };
    const bool haveCredentials = !userName().isEmpty() || !password().isEmpty();

    const QUrl target(url);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        throw fail(QStringLiteral("Unsupported protocol or malformed URL"));
    const ProxyChoice proxy = ProxyFromEnvironment(target);
    if (!proxy.unusable.isEmpty())
        throw fail(proxy.unusable);
    const bool viaHttpProxy = proxy.proxy.type() == QNetworkProxy::HttpProxy && scheme == u"http";
    const bool proxyCredentials = viaHttpProxy && !proxy.proxy.user().isEmpty();
    // Where the credentials go once the server asked for them: the address
    // without anything a user may have written into it.
    const QString endpoint = target.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment).toString();

    const Deadline overall(requestTimeoutMs());
    const QString overallTimeout = QStringLiteral("Operation timed out after %1 milliseconds").arg(requestTimeoutMs());

    QByteArray path = viaHttpProxy
        ? target.toEncoded(QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        : target.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!viaHttpProxy && !path.startsWith('/'))
        path.prepend('/');
    const QByteArray host = hostHeader(target);
    const QByteArray action = soapAction.toUtf8();

    // The bytes of one request, built in one buffer with room for all of it,
    // so that credentials never travel through buffers that are freed as it
    // grows. The caller wipes it once it is sent.
    auto requestBytes = [&](bool withCredentials) {
        const bool secret = withCredentials || proxyCredentials;
        QByteArray wire;
        wire.reserve(
            qMax(SharedWriteBytes, 256 + path.size() + host.size() + UserAgent.size() + action.size() + document.size())
            + 64 + (withCredentials ? BasicSize(userName(), password()) : 0)
            + (proxyCredentials ? BasicSize(proxy.proxy.user(), proxy.proxy.password()) : 0));
        wire.append("POST ").append(path).append(" HTTP/1.1\r\nHost: ").append(host);
        wire.append("\r\nUser-Agent: ").append(UserAgent);
        wire.append("\r\nContent-Type: text/xml; charset=\"utf-8\"\r\nSOAPAction: \"").append(action).append("\"\r\n");
        if (proxyCredentials) {
            wire.append("Proxy-Authorization: ");
            AppendBasic(wire, proxy.proxy.user(), proxy.proxy.password());
            wire.append("\r\n");
        }
        if (withCredentials) {
            wire.append("Authorization: ");
            AppendBasic(wire, userName(), password());
            wire.append("\r\n");
        }
        // A request with credentials is made at least as large as the socket
        // takes without copying: a shorter one the socket copies into a
        // buffer of its own, which it keeps, unwiped, for the next request.
        // White space after the document is part of the XML document.
        // ("Content-Length: " and up to 4 digits, two line ends: 24 bytes.)
        const qsizetype padding = secret
            ? qMax<qsizetype>(0, SharedWriteBytes + 8 - (wire.size() + 24 + document.size()))
            : 0;
        wire.append("Content-Length: ").append(QByteArray::number(document.size() + padding)).append("\r\n\r\n");
        wire.append(document);
        wire.append(padding, ' ');
        return wire;
    };

    // One exchange: the request on an open connection, its whole answer read.
    auto exchange = [&](bool withCredentials) {
        for (int attempt = 0;; ++attempt) {
            const bool reused = d->connect(target, proxy, lookup_, connectTimeoutMs(), overall);
            QByteArray wire = requestBytes(withCredentials);
            // Runs after any drop() below: by then the socket holds no share of it.
            const auto wipe = qScopeGuard([&] { WipeSecret(wire); });
            // What of the request went out: counted on the wire, so for TLS
            // the bytes that left the TLS layer.
            qint64 sent = 0;
            auto* tls = qobject_cast<QSslSocket*>(d->socket.get());
            const QMetaObject::Connection counting = tls
                ? QObject::connect(tls, &QSslSocket::encryptedBytesWritten, [&](qint64 n) { sent += n; })
                : QObject::connect(d->socket.get(), &QIODevice::bytesWritten, [&](qint64 n) { sent += n; });
            const auto stopCounting = qScopeGuard([&] { QObject::disconnect(counting); });
            try {
                // One write, without Nagle's delay: a head and a body sent in
                // two segments would wait for the server's delayed ACK. The
                // socket shares the buffer until it is sent, then lets go.
                d->socket->write(wire);
                d->wait(overall, overallTimeout,
                        [&](int ms) { return d->socket->bytesToWrite() == 0 || d->socket->waitForBytesWritten(ms); });
                WipeSecret(wire);
                auto answer = std::make_unique<HttpResponseParser>(maxResponseBytes());
                char piece[16 * 1024];
                while (answer->state() == HttpResponseParser::State::Head
                       || answer->state() == HttpResponseParser::State::Body) {
                    if (d->socket->bytesAvailable() == 0) {
                        try {
                            d->wait(overall, overallTimeout, [&](int ms) { return d->socket->waitForReadyRead(ms); });
                        } catch (const TransportFailed&) {
                            if (d->socket->error() != QAbstractSocket::RemoteHostClosedError)
                                throw;
                            if (answer->endOfStream() == HttpResponseParser::State::Broken) {
                                throw TransportFailed{answer->started() ? QString::fromLatin1(answer->error())
                                                                        : QStringLiteral("Empty reply from server")};
                            }
                            break;
                        }
                    }
                    const qint64 n = d->socket->read(piece, sizeof piece);
                    if (n < 0)
                        throw TransportFailed{d->socket->errorString()};
                    answer->feed(piece, static_cast<qsizetype>(n));
                }
                if (answer->state() == HttpResponseParser::State::TooLarge)
                    throw AnswerTooLarge{};
                if (answer->state() == HttpResponseParser::State::Broken)
                    throw TransportFailed{QString::fromLatin1(answer->error())};
                if (!answer->keepAlive())
                    d->drop();
                return answer;
            } catch (const TransportFailed&) {
                d->drop();
                // A kept connection the server had closed while it was idle,
                // found out only as the request was written: once more on a
                // new one. Never once a byte of it may have reached the
                // server, which may have acted on it already.
                if (reused && sent == 0 && attempt == 0)
                    continue;
                throw;
            } catch (...) {
                d->drop();
                throw;
            }
        }
    };

    std::unique_ptr<HttpResponseParser> answer;
    try {
        // Credentials go only to an address that has asked for them.
        const bool askedBefore = haveCredentials && d->challenged.contains(endpoint);
        answer = exchange(askedBefore);
        if (answer->status() == 401 && offersBasic(*answer)) {
            d->challenged.insert(endpoint);
            if (!askedBefore && haveCredentials)
                answer = exchange(true);
        }
    } catch (const TransportFailed& failed) {
        throw fail(failed.description);
    } catch (const SessionEnded&) {
        throw fail(ServiceTexts::CallAbortedBySessionEnd);
    } catch (const AnswerTooLarge&) {
        throw fail(ServiceTexts::ResponseTooLarge.arg(maxResponseBytes()));
    }

    HttpAnswer result;
    result.status = answer->status();
    result.statusText = QString::fromLatin1(answer->reason());
    if (result.statusText.isEmpty())
        result.statusText = StandardReasonPhrase(result.status);
    result.body = answer->takeBody();
    if (result.status >= 300 && result.status != 500)
        throw KorvelError(HttpStatusErrorText(result.status, result.statusText, url));
    return result;
}
