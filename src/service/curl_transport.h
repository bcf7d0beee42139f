#pragma once
#include <memory>

#include "service/soap_transport.h"

// The HTTP transport on libcurl. One handle serves every request, so the
// connection to the portal is kept alive between calls. Proxies come from the
// system's settings (the proxy environment variables); certificates are always
// verified; nothing is cached.
class CurlTransport final : public SoapTransport {
public:
    CurlTransport();
    ~CurlTransport() override;

    HttpAnswer post(const QString& url, const QString& soapAction, const QByteArray& document) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
