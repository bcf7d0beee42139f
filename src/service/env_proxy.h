#pragma once
// The proxy for a request, from the proxy environment variables, read the way
// command-line HTTP tools read them. Reading them ourselves keeps the
// desktop's proxy plug-ins (PAC script engines, settings helpers) out of the
// agent, which would cost more memory than all the rest of its networking.
#include <QByteArray>
#include <QNetworkProxy>
#include <QUrl>
#include <functional>

using EnvironmentLookup = std::function<QByteArray(const char* name)>;

// http: http_proxy (lower case only: a web server's CGI sets HTTP_PROXY from a
// request header); https: https_proxy, then HTTPS_PROXY; then all_proxy /
// ALL_PROXY. A host that no_proxy / NO_PROXY names (itself or a domain it
// ends in, "*" for all) goes direct. A proxy without a scheme is an HTTP
// proxy; socks5:// and socks5h:// are SOCKS 5; its port defaults to 1080.
struct ProxyChoice {
    QNetworkProxy proxy{QNetworkProxy::NoProxy};
    // Set when the variable names a proxy we cannot speak (https://, socks4://,
    // a broken address): the request fails with it rather than going around
    // a proxy the user meant to be used.
    QString unusable;
};
ProxyChoice ProxyFromEnvironment(const QUrl& target, const EnvironmentLookup& environment);
ProxyChoice ProxyFromEnvironment(const QUrl& target);
