#pragma once
// The agent's SOAP client: one for the life of the main window. It holds the
// HTTP transport and what reading an answer reports; every proxy goes through it.
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "core/password_codec.h"

#include "service/popupsv.h"
#include "service/service_endpoint.h"
#include "service/soap_response.h"
#include "service/soap_transport.h"

class HandlerState;

class ServiceClient : public QObject {
    Q_OBJECT
public:
    // On the HTTP transport, whose calls give up when the handlers' session
    // begins to end.
    explicit ServiceClient(const HandlerState& handlers, QObject* parent = nullptr);
    // Tests hand in a transport of their own.
    ServiceClient(std::unique_ptr<SoapTransport> transport, QObject* parent = nullptr);
    ~ServiceClient() override;

    SoapTransport& HTTPWebNode() { return *transport_; }

    const QString& serviceNamespace() const { return serviceNamespace_; }
    // OnUnhandledNode, OnMemberDataNotReceived: what reading an answer reports.
    const RecordEvents& events() const { return events_; }
    void setEvents(RecordEvents events) { events_ = std::move(events); }
    // The reachability check's time-out.
    int probeTimeoutMs() const { return probeTimeoutMs_; }
    void setProbeTimeoutMs(int ms) { probeTimeoutMs_ = ms; }

    // One call: posts the request to url and reads the answer. A status 500
    // is read as the answer it carries (most often a fault); one that carries
    // no SOAP answer fails with its status.
    SoapResponse call(const QString& url, const QString& operation, const QByteArray& request);

    // A proxy bound to url and to this client's transport.
    std::unique_ptr<POPUPSoap> proxy(const QString& url);

    // The stored credentials are decrypted with this, right before each request.
    void setCipher(const SettingCipher& cipher) { cipher_ = cipher; }
    // What the last successful URL check found; every later request goes there
    // and offers its credentials.
    void setEndpoint(ServiceEndpoint endpoint);
    const ServiceEndpoint& endpoint() const { return endpoint_; }
    // A proxy bound to the endpoint.
    std::unique_ptr<POPUPSoap> proxy() { return proxy(endpoint_.ServiceUrl); }

    // Runs before every request: the transport gets the endpoint's credentials
    // decrypted afresh, the one place they are ever in clear. They are wiped
    // from the transport as soon as that request is over, however it ended.
    void HTTPWebNode1BeforePost();

private:
    void forgetCredentials();

    std::unique_ptr<SoapTransport> transport_;
    QString serviceNamespace_ = ServiceNamespace;
    RecordEvents events_;
    int probeTimeoutMs_ = ProbeTimeoutMs;
    std::optional<SettingCipher> cipher_;
    ServiceEndpoint endpoint_;
};
