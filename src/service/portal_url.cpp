/*
 * Checks the text typed as the portal's URL and works out which host and port the reachability
 * check connects to. CheckPortalUrl rejects in a fixed order (missing, wrong scheme, script or
 * query), then drops one trailing slash and appends the service path. ProbeTargetOf parses the
 * URL's authority by hand and lets the proxy environment replace it when that names a usable
 * proxy. Both rest on SchemeLength, so only http and https, in any case, count.
 */
#include "service/portal_url.h"

namespace {
const QString HttpScheme = QStringLiteral("http://");
const QString HttpsScheme = QStringLiteral("https://");

int SchemeLength(const QString& text)
{
    if (text.startsWith(HttpScheme, Qt::CaseInsensitive))
        return HttpScheme.size();
    if (text.startsWith(HttpsScheme, Qt::CaseInsensitive))
        return HttpsScheme.size();
    return 0;
}
} // namespace

bool HasPortalScheme(const QString& text)
{
    return SchemeLength(text) > 0;
}

PortalUrlCheck CheckPortalUrl(const QString& text)
{
    PortalUrlCheck check;
    QString withoutSchemes = text;
    withoutSchemes.remove(HttpsScheme, Qt::CaseInsensitive);
    withoutSchemes.remove(HttpScheme, Qt::CaseInsensitive);
    if (text.trimmed().isEmpty() || withoutSchemes.trimmed().isEmpty()) {
        check.error = PortalUrlError::Missing;
        return check;
    }
    if (!HasPortalScheme(text)) {
        check.error = PortalUrlError::WrongScheme;
        return check;
    }
    if (text.contains(QLatin1String(".asp"), Qt::CaseInsensitive) || text.contains(u'?')) {
        check.error = PortalUrlError::ScriptOrQuery;
        return check;
    }
    check.url = text;
    if (text.endsWith(u'/')) {
        check.url = text.chopped(1).trimmed();
        check.rewritten = true;
    }
    check.serviceUrl = check.url + QLatin1String("/ws/POPUPSV.asmx");
    return check;
}

namespace {
ProbeTarget OwnTargetOf(const QString& url)
{
    ProbeTarget target;
    const int schemeLength = SchemeLength(url);
    if (schemeLength == 0)
        return target;
    const bool https = schemeLength == HttpsScheme.size();
    QString authority = url.mid(schemeLength);
    const qsizetype slash = authority.indexOf(u'/');
    if (slash >= 0)
        authority.truncate(slash);
    // Credentials written into the URL are not part of the host.
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0)
        authority.remove(0, at + 1);

    QString portText;
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        if (close < 0)
            return target;
        const QString rest = authority.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(u':'))
            return target;
        portText = rest.mid(1);
        authority = authority.mid(1, close - 1);
    } else if (const qsizetype colon = authority.lastIndexOf(u':'); colon >= 0) {
        portText = authority.mid(colon + 1);
        authority.truncate(colon);
    }
    target.host = authority.trimmed();
    if (portText.isEmpty()) {
        target.port = https ? 443 : 80;
        return target;
    }
    bool ok = false;
    const int port = portText.toInt(&ok);
    bool digitsOnly = true;
    // Only ASCII digits count. A sign or a non-ASCII digit that toInt might accept still gives -1,
    // as do 0 and anything above 65535.
    for (QChar c : portText)
        digitsOnly = digitsOnly && c.isDigit() && c.unicode() < 128;
    target.port = (ok && digitsOnly && port > 0 && port <= 65535) ? port : -1;
    return target;
}
} // namespace

ProbeTarget ProbeTargetOf(const QString& url, const EnvironmentLookup& environment)
{
    const ProbeTarget own = OwnTargetOf(url);
    if (!own.valid())
        return own;
    // The transport's own choice, no_proxy included: the probe goes where the
    // requests will go.
    const ProxyChoice choice = ProxyFromEnvironment(QUrl(url.trimmed()), environment);
    if (!choice.unusable.isEmpty() || choice.proxy.type() == QNetworkProxy::NoProxy)
        return own;
    return {choice.proxy.hostName(), choice.proxy.port(), true};
}

ProbeTarget ProbeTargetOf(const QString& url)
{
    return ProbeTargetOf(url, [](const char* name) { return qgetenv(name); });
}
