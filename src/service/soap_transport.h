#pragma once
// Carries one request document to the service and brings the answer back.
#include <QByteArray>
#include <QString>
#include <functional>

// Every wait is bounded, so a dead or silent server can hold the agent only
// this long.
inline constexpr int ProbeTimeoutMs = 10'000;
inline constexpr int HttpConnectTimeoutMs = 15'000;
inline constexpr int HttpRequestTimeoutMs = 60'000;
// No answer of the service comes near this; a larger one is refused before it
// can take the agent's memory.
inline constexpr qint64 MaxResponseBytes = 32 * 1024 * 1024;

struct HttpAnswer {
    int status = 0;
    QString statusText;
    QByteArray body;
};

class SoapTransport {
public:
    virtual ~SoapTransport() = default;

    // Posts the document. Throws KorvelError when the HTTP layer fails, and for
    // any status of 300 or above but 500 (which may carry a fault).
    virtual HttpAnswer post(const QString& url, const QString& soapAction, const QByteArray& document) = 0;

    // Basic-authentication credentials, offered only when the server asks.
    QString userName;
    QString password;
    // Runs before each request is sent; may change the credentials.
    std::function<void()> onBeforePost;

    int connectTimeoutMs = HttpConnectTimeoutMs;
    int requestTimeoutMs = HttpRequestTimeoutMs;
    qint64 maxResponseBytes = MaxResponseBytes;
};

// The error text of a status the agent does not read as an answer.
QString HttpStatusErrorText(int status, const QString& statusText, const QString& url);
// The standard reason phrase, for servers that send none.
QString StandardReasonPhrase(int status);
