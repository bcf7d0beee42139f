#include "service/http_transport.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSslSocket>
#include <QUrl>

#include "core/korvel_error.h"
#include "platform/session_ending.h"
#include "service/env_proxy.h"
#include "service/http_response_parser.h"
#include "service/secret_wipe.h"
#include "service/service_texts.h"

namespace {

const QByteArray UserAgent = QByteArrayLiteral("KorvelPopup");
// Every wait is cut into slices this long, to look at the end of the session.
constexpr int WaitSliceMs = 250;
// What the socket reads ahead of us; the parser takes it piece by piece.
constexpr qint64 SocketReadBufferBytes = 64 * 1024;

// A failure of the connection, in the system's words.
struct TransportFailed {
    QString description;
    bool beforeAnswer = false; // nothing of an answer came: a reused connection may be tried afresh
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
    // A plain socket for http: the TLS library is loaded only for https.
    std::unique_ptr<QTcpSocket> socket;
    QString connectionKey; // where the open connection goes, and through what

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
            if (InterruptWaits())
                throw SessionEnded{};
            const int slice = deadline.slice();
            if (slice <= 0)
                throw TransportFailed{timeoutText, false};
            if (step(slice))
                return;
            if (socket->error() != QAbstractSocket::SocketTimeoutError
                && socket->error() != QAbstractSocket::UnknownSocketError)
                throw TransportFailed{socket->errorString(), true};
        }
    }

    // A connection to the server (or its proxy), open and ready; true when an
    // open one was reused.
    bool connect(const QUrl& url, const ProxyChoice& proxy, int connectTimeoutMs, const Deadline& overall)
    {
        const bool secure = url.scheme() == u"https";
        const bool viaHttpProxy = proxy.proxy.type() == QNetworkProxy::HttpProxy && !secure;
        const QString key = QStringLiteral("%1://%2:%3 via %4:%5:%6")
                                .arg(url.scheme(), url.host())
                                .arg(url.port(secure ? 443 : 80))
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
        QSslSocket* tls = nullptr;
        if (secure) {
            auto encrypted = std::make_unique<QSslSocket>();
            tls = encrypted.get();
            socket = std::move(encrypted);
        } else {
            socket = std::make_unique<QTcpSocket>();
        }
        socket->setReadBufferSize(SocketReadBufferBytes);
        // An HTTP proxy for plain HTTP is spoken to directly (it gets the whole
        // address); any other proxy carries the connection as a tunnel. No
        // proxy means none: the desktop's own proxy look-up is never asked.
        socket->setProxy(proxy.proxy.type() == QNetworkProxy::NoProxy || viaHttpProxy
                             ? QNetworkProxy(QNetworkProxy::NoProxy)
                             : proxy.proxy);
        const Deadline connecting(qMin(connectTimeoutMs, overall.left()));
        const QString timeout = QStringLiteral("Connection timed out after %1 milliseconds").arg(connectTimeoutMs);
        if (viaHttpProxy)
            socket->connectToHost(proxy.proxy.hostName(), proxy.proxy.port());
        else if (tls)
            tls->connectToHostEncrypted(url.host(), static_cast<quint16>(url.port(443)));
        else
            socket->connectToHost(url.host(), static_cast<quint16>(url.port(80)));
        wait(connecting, timeout, [&](int ms) { return socket->waitForConnected(ms); });
        if (tls) {
            // Certificates are checked by the socket; a failed check ends here.
            wait(connecting, timeout, [&](int ms) { return tls->waitForEncrypted(ms); });
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connectionKey = key;
        return false;
    }
};

HttpTransport::HttpTransport() :
    d(std::make_unique<Impl>())
{}

HttpTransport::~HttpTransport()
{
    d->drop();
}

HttpAnswer HttpTransport::post(const QString& url, const QString& soapAction, const QByteArray& document)
{
    if (onBeforePost)
        onBeforePost();

    auto fail = [&](const QString& description) -> KorvelError {
        return KorvelError(ServiceTexts::TransportFailure.arg(description, url, soapAction));
    };
    QByteArray credentials;
    if (!userName.isEmpty() || !password.isEmpty())
        credentials = userName.toUtf8() + ':' + password.toUtf8();
    const auto wipe = qScopeGuard([&] { WipeSecret(credentials); });

    const QUrl target(url);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        throw fail(QStringLiteral("Unsupported protocol or malformed URL"));
    const ProxyChoice proxy = ProxyFromEnvironment(target);
    if (!proxy.unusable.isEmpty())
        throw fail(proxy.unusable);
    const bool viaHttpProxy = proxy.proxy.type() == QNetworkProxy::HttpProxy && scheme == u"http";

    const Deadline overall(requestTimeoutMs);
    const QString overallTimeout = QStringLiteral("Operation timed out after %1 milliseconds").arg(requestTimeoutMs);

    // One exchange: the request on an open connection, its whole answer read.
    auto exchange = [&](bool withCredentials) {
        QByteArray request = "POST ";
        request += viaHttpProxy ? target.toEncoded(QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                                : target.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        if (!viaHttpProxy && (request.size() == 5 || request[5] != '/'))
            request.insert(5, '/');
        request += " HTTP/1.1\r\nHost: " + hostHeader(target) + "\r\nUser-Agent: " + UserAgent
            + "\r\nContent-Type: text/xml; charset=\"utf-8\"\r\nSOAPAction: \"" + soapAction.toUtf8()
            + "\"\r\nContent-Length: " + QByteArray::number(document.size()) + "\r\n";
        if (viaHttpProxy && !proxy.proxy.user().isEmpty()) {
            QByteArray proxyCredentials = (proxy.proxy.user() + u':' + proxy.proxy.password()).toUtf8();
            request += "Proxy-Authorization: Basic " + proxyCredentials.toBase64() + "\r\n";
            WipeSecret(proxyCredentials);
        }
        if (withCredentials)
            request += "Authorization: Basic " + credentials.toBase64() + "\r\n";
        request += "\r\n";
        const auto wipeRequest = qScopeGuard([&] { WipeSecret(request); });

        for (int attempt = 0;; ++attempt) {
            const bool reused = d->connect(target, proxy, connectTimeoutMs, overall);
            try {
                // One write, without Nagle's delay: a head and a body sent in
                // two segments would wait for the server's delayed ACK.
                d->socket->write(request + document);
                d->wait(overall, overallTimeout,
                        [&](int ms) { return d->socket->bytesToWrite() == 0 || d->socket->waitForBytesWritten(ms); });
                auto answer = std::make_unique<HttpResponseParser>(maxResponseBytes);
                char piece[16 * 1024];
                while (answer->state() == HttpResponseParser::State::Head
                       || answer->state() == HttpResponseParser::State::Body) {
                    if (d->socket->bytesAvailable() == 0) {
                        try {
                            d->wait(overall, overallTimeout, [&](int ms) { return d->socket->waitForReadyRead(ms); });
                        } catch (const TransportFailed& closed) {
                            if (d->socket->error() != QAbstractSocket::RemoteHostClosedError)
                                throw TransportFailed{closed.description, closed.beforeAnswer && !answer->started()};
                            if (answer->endOfStream() == HttpResponseParser::State::Broken) {
                                throw TransportFailed{answer->started() ? QString::fromLatin1(answer->error())
                                                                        : QStringLiteral("Empty reply from server"),
                                                      !answer->started()};
                            }
                            break;
                        }
                    }
                    const qint64 n = d->socket->read(piece, sizeof piece);
                    if (n < 0)
                        throw TransportFailed{d->socket->errorString(), !answer->started()};
                    answer->feed(piece, static_cast<qsizetype>(n));
                }
                if (answer->state() == HttpResponseParser::State::TooLarge)
                    throw AnswerTooLarge{};
                if (answer->state() == HttpResponseParser::State::Broken)
                    throw TransportFailed{QString::fromLatin1(answer->error()), false};
                if (!answer->keepAlive())
                    d->drop();
                return answer;
            } catch (const TransportFailed& failed) {
                d->drop();
                // A kept connection the server closed while idle: once more on a new one.
                if (reused && failed.beforeAnswer && attempt == 0)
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
        answer = exchange(false);
        // Credentials go only to a server that asks for them.
        if (answer->status() == 401 && !credentials.isEmpty() && offersBasic(*answer))
            answer = exchange(true);
    } catch (const TransportFailed& failed) {
        throw fail(failed.description);
    } catch (const SessionEnded&) {
        throw fail(ServiceTexts::CallAbortedBySessionEnd);
    } catch (const AnswerTooLarge&) {
        throw fail(ServiceTexts::ResponseTooLarge.arg(maxResponseBytes));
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
