/*
 * Holds the transport's out-of-line helpers: wiping the stored credentials, and building the error
 * text for an HTTP status the agent does not read as an answer, with a fallback reason phrase for
 * servers that send none.
 */
#include "service/soap_transport.h"

#include "core/display_text.h"
#include "service/secret_wipe.h"
#include "service/service_texts.h"

void SoapTransport::forgetCredentials()
{
    WipeSecret(userName_);
    WipeSecret(password_);
}

QString HttpStatusErrorText(int status, const QString& statusText, const QString& url)
{
    // The server's status text is cut for display and fills the first placeholder; the status
    // number and the URL fill the second and third.
    return ServiceTexts::HttpStatusFailure.arg(CutForDisplay(statusText), QString::number(status), url);
}

QString StandardReasonPhrase(int status)
{
    switch (status) {
    case 300: return QStringLiteral("Multiple Choices");
    case 301: return QStringLiteral("Moved Permanently");
    case 302: return QStringLiteral("Found");
    case 303: return QStringLiteral("See Other");
    case 304: return QStringLiteral("Not Modified");
    case 307: return QStringLiteral("Temporary Redirect");
    case 308: return QStringLiteral("Permanent Redirect");
    case 400: return QStringLiteral("Bad Request");
    case 401: return QStringLiteral("Unauthorized");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not Found");
    case 405: return QStringLiteral("Method Not Allowed");
    case 407: return QStringLiteral("Proxy Authentication Required");
    case 408: return QStringLiteral("Request Timeout");
    case 413: return QStringLiteral("Payload Too Large");
    case 415: return QStringLiteral("Unsupported Media Type");
    case 500: return QStringLiteral("Internal Server Error");
    case 501: return QStringLiteral("Not Implemented");
    case 502: return QStringLiteral("Bad Gateway");
    case 503: return QStringLiteral("Service Unavailable");
    case 504: return QStringLiteral("Gateway Timeout");
    // Any status not listed here, such as 200 or 418, gives an empty string rather than a guessed
    // phrase.
    default: return QString();
    }
}
