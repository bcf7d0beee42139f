#pragma once
#include <QHostAddress>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

#include "service/soap_transport.h"

class HandlerState;

// The HTTP/1.1 transport on Qt's sockets, the one network stack the agent maps.
//
// A call holds its caller until the answer is in, as the service calls always
// have, so nothing else of the agent runs in the middle of one (no timer, no
// click, no box); every wait is cut into short slices that look at the end of
// the session. One connection serves every request while the server keeps it
// open. Proxies come from the proxy environment variables; certificates are
// always verified; nothing is cached, no cookie is kept, no redirect followed;
// the answer is read in small pieces, so a huge one is refused before it can
// take the agent's memory. An address that once asked for Basic credentials
// gets them with every later request at once, as browsers do; what is
// remembered is only that it asked, never the credentials.
class HttpTransport final : public SoapTransport {
public:
    // A call gives up as soon as the handlers' session begins to end.
    explicit HttpTransport(const HandlerState& handlers);
    ~HttpTransport() override;

    HttpAnswer post(const QString& url, const QString& soapAction, const QByteArray& document) override;

    // The name lookup of a connect: the host's addresses, or nothing when no
    // answer came within budgetMs or the session began to end. By default the
    // system resolver on a helper thread; tests put in their own.
    using Lookup = std::function<std::optional<QList<QHostAddress>>(const QString& host, int budgetMs)>;
    void setLookup(Lookup lookup) { lookup_ = std::move(lookup); }

private:
    Lookup lookup_;
    struct Impl;
    std::unique_ptr<Impl> d;
};
