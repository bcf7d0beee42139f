/*
 * Picks the proxy for a target URL from the proxy environment variables: first the one for the
 * target's scheme, then all_proxy, unless no_proxy exempts the host. The proxy address is parsed
 * into a QNetworkProxy, with an error text when its scheme or address cannot be used. An empty
 * result means a direct connection.
 */
#include "service/env_proxy.h"

#include <QHostAddress>
#include <cstdlib>

namespace {

QByteArray firstSet(const EnvironmentLookup& environment, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        // Values are trimmed, so a variable holding only spaces counts as unset.
        const QByteArray value = environment(name).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

bool bypassed(const QString& host, const QByteArray& noProxy)
{
    const QString target = host.toLower();
    for (const QByteArray& raw : noProxy.split(',')) {
        QString entry = QString::fromUtf8(raw.trimmed()).toLower();
        if (entry.isEmpty())
            continue;
        if (entry == u"*")
            return true;
        // An address with a port names the host only; a bracketed IPv6 address
        // loses its brackets.
        if (entry.startsWith(u'[')) {
            // "[::1]:8080" becomes "::1"; a bare IPv6 address has several colons and is left
            // whole.
            entry = entry.mid(1, entry.indexOf(u']') - 1);
        } else if (entry.count(u':') == 1) {
            entry = entry.left(entry.indexOf(u':'));
        }
        // A leading dot is dropped, so ".example.com" matches example.com itself and its
        // subdomains.
        if (entry.startsWith(u'.'))
            entry = entry.mid(1);
        QHostAddress address;
        // An address entry matches only the same address; a host name target never equals it.
        if (address.setAddress(entry)) {
            if (QHostAddress(target) == address)
                return true;
            continue;
        }
        // The dot keeps "badexample.com" from matching "example.com".
        if (target == entry || target.endsWith(u'.' + entry))
            return true;
    }
    return false;
}

} // namespace

ProxyChoice ProxyFromEnvironment(const QUrl& target, const EnvironmentLookup& environment)
{
    const QString scheme = target.scheme().toLower();
    QByteArray proxy;
    // For http, only the lowercase name is read.
    if (scheme == u"http")
        proxy = firstSet(environment, {"http_proxy"});
    else if (scheme == u"https")
        proxy = firstSet(environment, {"https_proxy", "HTTPS_PROXY"});
    if (proxy.isEmpty())
        proxy = firstSet(environment, {"all_proxy", "ALL_PROXY"});
    if (proxy.isEmpty() || bypassed(target.host(), firstSet(environment, {"no_proxy", "NO_PROXY"})))
        return {};

    // A bare "host:3128" is read as an HTTP proxy.
    if (!proxy.contains("://"))
        proxy.prepend("http://");
    const QUrl url(QString::fromUtf8(proxy));
    const QString proxyScheme = url.scheme().toLower();
    QNetworkProxy::ProxyType type;
    if (proxyScheme == u"http")
        type = QNetworkProxy::HttpProxy;
    else if (proxyScheme == u"socks5" || proxyScheme == u"socks5h")
        type = QNetworkProxy::Socks5Proxy;
    else
        return {QNetworkProxy(QNetworkProxy::NoProxy), QStringLiteral("Unsupported proxy scheme: %1").arg(proxyScheme)};
    if (!url.isValid() || url.host().isEmpty())
        return {QNetworkProxy(QNetworkProxy::NoProxy), QStringLiteral("Unusable proxy address")};
    // When the address has no port, 1080 is used.
    return {QNetworkProxy(type, url.host(), static_cast<quint16>(url.port(1080)), url.userName(QUrl::FullyDecoded),
                          url.password(QUrl::FullyDecoded)),
            {}};
}

ProxyChoice ProxyFromEnvironment(const QUrl& target)
{
    return ProxyFromEnvironment(target, [](const char* name) { return qgetenv(name); });
}
