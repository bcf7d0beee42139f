#pragma once
#include <memory>

#include "service/soap_transport.h"

// The HTTP/1.1 transport on Qt's sockets, the one network stack the agent maps.
//
// A call holds its caller until the answer is in, as the service calls always
// have, so nothing else of the agent runs in the middle of one (no timer, no
// click, no box); every wait is cut into short slices that look at the end of
// the session. One connection serves every request while the server keeps it
// open. Proxies come from the proxy environment variables; certificates are
// always verified; nothing is cached, no cookie is kept, no redirect followed;
// the answer is read in small pieces, so a huge one is refused before it can
// take the agent's memory.
class HttpTransport final : public SoapTransport {
public:
    HttpTransport();
    ~HttpTransport() override;

    HttpAnswer post(const QString& url, const QString& soapAction, const QByteArray& document) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
