/*
 * Sends each SOAP request as an HTTP POST through one reused libcurl handle and turns the outcome
 * into an HttpAnswer or a KorvelError. post resets the shared Impl state and sets every option for
 * the call. It then performs the call and clears the per-call options and credentials. Impl's
 * callbacks collect the body under a size cap and keep the last response's reason phrase. A
 * progress callback aborts the transfer when the session ends.
 */
#include "service/curl_transport.h"

#include <QList>
#include <QScopeGuard>
#include <curl/curl.h>

#include "core/korvel_error.h"
#include "platform/session_ending.h"
#include "service/secret_wipe.h"
#include "service/service_texts.h"

namespace {
const char* const UserAgent = "KorvelPopup";

void GlobalInitOnce()
{
    // A function-local static runs curl_global_init once, even across threads; its result is not
    // used further.
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

int AbortWhenSessionEnds(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A non-zero return makes curl stop, and the transfer then ends with
    // CURLE_ABORTED_BY_CALLBACK.
    return InterruptWaits() ? 1 : 0;
}
} // namespace

struct CurlTransport::Impl {
    CURL* handle = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    QByteArray body;
    QString statusText;
    qint64 limit = 0;
    bool tooLarge = false;

    static size_t onBody(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<Impl*>(user);
        const size_t n = size * count;
        // Example: with a limit of 1000 and 900 bytes held, a 200-byte chunk is refused whole.
        // Returning 0 makes curl fail with a write error, which tooLarge lets post tell apart.
        if (self->body.size() + static_cast<qint64>(n) > self->limit) {
            self->tooLarge = true;
            return 0; // makes curl give up on this response at once
        }
        self->body.append(data, static_cast<qsizetype>(n));
        return n;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<Impl*>(user);
        const size_t n = size * count;
        const QByteArray line = QByteArray(data, static_cast<qsizetype>(n)).trimmed();
        // Every status line starts a new response (a 401 before the one that
        // counts); only the last one's reason phrase and body are kept.
        if (line.startsWith("HTTP/")) {
            self->body.clear();
            const QList<QByteArray> parts = line.split(' ');
            // For "HTTP/1.1 401 Unauthorized" the phrase starts after both parts and two spaces,
            // at 8+3+2 = 13. A line without a phrase, such as "HTTP/2 200", leaves it empty, and
            // post falls back to the standard phrase.
            self->statusText = parts.size() > 2
                ? QString::fromLatin1(line.mid(parts[0].size() + parts[1].size() + 2)).trimmed()
                : QString();
        }
        return n;
    }
};

CurlTransport::CurlTransport() :
    d(std::make_unique<Impl>())
{
    GlobalInitOnce();
    // A null handle is not an error here; post throws on it instead.
    d->handle = curl_easy_init();
}

CurlTransport::~CurlTransport()
{
    if (d->handle)
        curl_easy_cleanup(d->handle);
}

HttpAnswer CurlTransport::post(const QString& url, const QString& soapAction, const QByteArray& document)
{
    // Runs before anything else, even when the handle is missing.
    if (onBeforePost)
        onBeforePost();

    auto fail = [&](const QString& description) -> KorvelError {
        return KorvelError(ServiceTexts::TransportFailure.arg(description, url, soapAction));
    };
    CURL* h = d->handle;
    if (!h)
        throw fail(QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT)));

    // Impl is reused, so every per-call field is reset first; an empty error buffer means curl
    // wrote no message.
    d->body.clear();
    d->statusText.clear();
    d->tooLarge = false;
    d->limit = maxResponseBytes;
    d->errorBuffer[0] = '\0';

    const QByteArray urlBytes = url.toUtf8();
    const QByteArray actionHeader = "SOAPAction: \"" + soapAction.toUtf8() + '"';
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, actionHeader.constData());
    headers = curl_slist_append(headers, "Content-Type: text/xml; charset=\"utf-8\"");
    // No 100-continue round trip: a server that does not know it would stall us.
    headers = curl_slist_append(headers, "Expect:");

    curl_easy_setopt(h, CURLOPT_URL, urlBytes.constData());
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(h, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // The body goes by pointer into document, with its size given, so no terminator is needed; the
    // pointer is cleared after the call.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, document.constData());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(document.size()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_USERAGENT, UserAgent);
    // Redirects are not followed: a 3xx answer reaches the status check below and throws.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(requestTimeoutMs));
    // Curl refuses a response whose announced length is over the cap; onBody catches one that
    // grows past it.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxResponseBytes));
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, d->errorBuffer);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Impl::onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, d.get());
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, d.get());
    // The end of the session cuts a call short (curl asks at least once a
    // second), so the close sequence is not held by a silent portal.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &AbortWhenSessionEnds);

    // More than one scheme allowed makes curl ask without credentials first and
    // hand them over only when the server challenges. Our copies and curl's
    // last only as long as this request, whichever way it ends.
    QByteArray user = userName.toUtf8();
    QByteArray pass = password.toUtf8();
    // Runs on every exit, throws included, and always after curl_easy_perform has returned.
    const auto forgetCredentials = qScopeGuard([&] {
        curl_easy_setopt(h, CURLOPT_USERNAME, nullptr);
        curl_easy_setopt(h, CURLOPT_PASSWORD, nullptr);
        WipeSecret(user);
        WipeSecret(pass);
    });
    if (!user.isEmpty() || !pass.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, pass.constData());
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_NONE));
        curl_easy_setopt(h, CURLOPT_USERNAME, nullptr);
        curl_easy_setopt(h, CURLOPT_PASSWORD, nullptr);
    }

    const CURLcode result = curl_easy_perform(h);
    // Freed only after perform, since curl reads the list during the transfer.
    curl_slist_free_all(headers);
    // Nothing of this call may outlive it inside the reused handle.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, nullptr);

    if (result != CURLE_OK) {
        d->body.clear();
        // Checked first, because a refusal by onBody shows up as a write error and not as a size
        // error.
        if (d->tooLarge || result == CURLE_FILESIZE_EXCEEDED)
            throw fail(ServiceTexts::ResponseTooLarge.arg(maxResponseBytes));
        // Uses the buffer's message when curl wrote one, and otherwise the generic text for the
        // code.
        const QString description = d->errorBuffer[0] ? QString::fromUtf8(d->errorBuffer)
                                                      : QString::fromUtf8(curl_easy_strerror(result));
        if (result == CURLE_ABORTED_BY_CALLBACK)
            throw fail(ServiceTexts::CallAbortedBySessionEnd);
        throw fail(description);
    }

    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    HttpAnswer answer;
    answer.status = static_cast<int>(status);
    // Empty when the status line had no phrase; the standard phrase for the code is used then.
    answer.statusText = d->statusText.isEmpty() ? StandardReasonPhrase(answer.status) : d->statusText;
    answer.body = std::move(d->body);
    d->body = QByteArray();
    // A 500 is returned with its body, since a SOAP fault arrives with that status; every other
    // status of 300 or more throws.
    if (answer.status >= 300 && answer.status != 500)
        throw KorvelError(HttpStatusErrorText(answer.status, answer.statusText, url));
    return answer;
}
