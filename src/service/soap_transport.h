#pragma once
// Carries one request document to the service and brings the answer back.
#include <QByteArray>
#include <QString>
#include <functional>
#include <utility>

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
    const QString& userName() const { return userName_; }
    const QString& password() const { return password_; }
    void setCredentials(QString userName, QString password)
    {
        userName_ = std::move(userName);
        password_ = std::move(password);
    }
    // Overwrites the credentials where they lie, then empties them.
    void forgetCredentials();
    // Runs before each request is sent; may change the credentials.
    void setOnBeforePost(std::function<void()> hook) { onBeforePost_ = std::move(hook); }

    int connectTimeoutMs() const { return connectTimeoutMs_; }
    void setConnectTimeoutMs(int ms) { connectTimeoutMs_ = ms; }
    int requestTimeoutMs() const { return requestTimeoutMs_; }
    void setRequestTimeoutMs(int ms) { requestTimeoutMs_ = ms; }
    qint64 maxResponseBytes() const { return maxResponseBytes_; }

protected:
    // A transport calls this first thing in post().
    void beforePost()
    {
        if (onBeforePost_)
            onBeforePost_();
    }

private:
    QString userName_;
    QString password_;
    std::function<void()> onBeforePost_;
    int connectTimeoutMs_ = HttpConnectTimeoutMs;
    int requestTimeoutMs_ = HttpRequestTimeoutMs;
    qint64 maxResponseBytes_ = MaxResponseBytes;
};

// The error text of a status the agent does not read as an answer.
QString HttpStatusErrorText(int status, const QString& statusText, const QString& url);
// The standard reason phrase, for servers that send none.
QString StandardReasonPhrase(int status);
