/*
 * Turns each service operation into a request document, posts it through the client's transport
 * and reads the answer into records. ServiceProxy writes the parameters in the operation's order
 * with SoapRequestWriter, hands the finished bytes to ServiceClient::call and picks the matching
 * reader of the SoapResponse. ServiceClient owns the transport, the namespace, the record events
 * and the endpoint. setEndpoint installs a before-post hook that decrypts the endpoint's
 * credentials into the transport, and call wipes them again once the post returns.
 */
#include "service/service_client.h"

#include <QScopeGuard>

#include "service/http_transport.h"
#include "service/soap_request.h"

namespace {
// Holds a reference to the client, so it must not outlive the ServiceClient that made it; every
// operation builds a fresh writer.
class ServiceProxy final : public POPUPSoap {
public:
    ServiceProxy(ServiceClient& client, QString url) :
        client_(client),
        url_(std::move(url))
    {}

    TUserInfo Login(const QString& UserName, const QString& Password) override
    {
        auto w = writer(QStringLiteral("Login"));
        w.addText(QStringLiteral("UserName"), UserName);
        w.addText(QStringLiteral("Password"), Password);
        // A fresh flag per call: of everything reading this answer reports, only the first event
        // reaches the client's handlers.
        return send(QStringLiteral("Login"), w)
            .userInfoResult(FirstEventOnly(client_.events(), std::make_shared<bool>(false)));
    }

    qint64 SetLives(qint64 UniqID) override
    {
        auto w = writer(QStringLiteral("SetLives"));
        w.addInt64(QStringLiteral("UniqID"), UniqID);
        // Scalar results take no events: they are read straight from the result element's text.
        return send(QStringLiteral("SetLives"), w).int64Result();
    }

    qint64 NotLives(qint64 UniqID, const QString& Comment, const QString& ComeBack) override
    {
        auto w = writer(QStringLiteral("NotLives"));
        w.addInt64(QStringLiteral("UniqID"), UniqID);
        w.addText(QStringLiteral("Comment"), Comment);
        w.addText(QStringLiteral("ComeBack"), ComeBack);
        return send(QStringLiteral("NotLives"), w).int64Result();
    }

    ArrayOfTMailHeader MailList(qint64 UniqID, bool Pop3Chk) override
    {
        auto w = writer(QStringLiteral("MailList"));
        w.addInt64(QStringLiteral("UniqID"), UniqID);
        w.addBoolean(QStringLiteral("Pop3Chk"), Pop3Chk);
        return send(QStringLiteral("MailList"), w)
            .mailHeaderArray(FirstEventOnly(client_.events(), std::make_shared<bool>(false)));
    }

    ArrayOfTSchedule Schedule(qint64 UniqID, qint64 BeforeMinute) override
    {
        auto w = writer(QStringLiteral("Schedule"));
        w.addInt64(QStringLiteral("UniqID"), UniqID);
        w.addInt64(QStringLiteral("BeforeMinute"), BeforeMinute);
        return send(QStringLiteral("Schedule"), w)
            .scheduleArray(FirstEventOnly(client_.events(), std::make_shared<bool>(false)));
    }

    ArrayOfTMsgComment MsgBoard(qint64 UniqID) override
    {
        auto w = writer(QStringLiteral("MsgBoard"));
        w.addInt64(QStringLiteral("UniqID"), UniqID);
        return send(QStringLiteral("MsgBoard"), w)
            .msgCommentArray(FirstEventOnly(client_.events(), std::make_shared<bool>(false)));
    }

    qint64 MsgDel(qint64 UniqID, qint64 MsgID) override
    {
        auto w = writer(QStringLiteral("MsgDel"));
        w.addInt64(QStringLiteral("UniqID"), UniqID);
        w.addInt64(QStringLiteral("MsgID"), MsgID);
        return send(QStringLiteral("MsgDel"), w).int64Result();
    }

    ArrayOfTSanction ApprovalRequest(qint64 UniqID) override
    {
        auto w = writer(QStringLiteral("ApprovalRequest"));
        w.addInt64(QStringLiteral("UniqID"), UniqID);
        return send(QStringLiteral("ApprovalRequest"), w)
            .sanctionArray(FirstEventOnly(client_.events(), std::make_shared<bool>(false)));
    }

    qint64 AppointmentReg(qint64 UniqID, const ArrayOfTSchedule& Schedules) override
    {
        auto w = writer(QStringLiteral("AppointmentReg"));
        w.addInt64(QStringLiteral("UniqID"), UniqID);
        w.addSchedules(QStringLiteral("Schedules"), Schedules);
        return send(QStringLiteral("AppointmentReg"), w).int64Result();
    }

private:
    // Opens the envelope and an operation element named after the operation; send closes them
    // through finish.
    SoapRequestWriter writer(const QString& operation) const
    {
        return SoapRequestWriter(client_.serviceNamespace(), operation);
    }
    SoapResponse send(const QString& operation, SoapRequestWriter& w)
    {
        return client_.call(url_, operation, w.finish());
    }

    ServiceClient& client_;
    QString url_;
};
} // namespace

ServiceClient::ServiceClient(const HandlerState& handlers, QObject* parent) :
    ServiceClient(std::make_unique<HttpTransport>(handlers), parent)
{}

ServiceClient::ServiceClient(std::unique_ptr<SoapTransport> transport, QObject* parent) :
    QObject(parent),
    transport_(std::move(transport))
{}

ServiceClient::~ServiceClient() = default;

SoapResponse ServiceClient::call(const QString& url, const QString& operation, const QByteArray& request)
{
    // The credentials decrypted for this request go as soon as it is over,
    // answered or failed, and before the answer is read: reading may stop at
    // a message box for as long as the user leaves it open.
    const auto wipe = qScopeGuard([this] { forgetCredentials(); });
    // The SOAPAction is the namespace, a slash and the operation, the same name the writer gave
    // the body's element.
    HttpAnswer answer = transport_->post(url, SoapActionOf(serviceNamespace_, operation), request);
    // Called here as well as in the guard: the guard covers a post that throws, while this call
    // wipes the credentials before the answer is parsed.
    forgetCredentials();
    // Any status other than 500 is parsed as an answer, so a body that is no SOAP answer fails
    // with the reader's own error.
    if (answer.status != 500)
        return SoapResponse(answer.body);
    // A 500 is read like any answer, a fault or not; only a body that is no
    // SOAP answer at all (a web server's error page) fails with the status,
    // which says more than what such a page looks like to an XML reader.
    try {
        return SoapResponse(answer.body);
    } catch (const SoapFaultError&) {
        throw;
    } catch (const KorvelError&) {
        throw KorvelError(HttpStatusErrorText(answer.status, answer.statusText, url));
    }
}

std::unique_ptr<POPUPSoap> ServiceClient::proxy(const QString& url)
{
    return std::make_unique<ServiceProxy>(*this, url);
}

void ServiceClient::setEndpoint(ServiceEndpoint endpoint)
{
    endpoint_ = std::move(endpoint);
    // Decrypted only when a request is sent, not now.
    transport_->setOnBeforePost([this] { HTTPWebNode1BeforePost(); });
    // Credentials decrypted for an earlier endpoint are not left in the transport.
    forgetCredentials();
}

void ServiceClient::HTTPWebNode1BeforePost()
{
    // Without a cipher or registered credentials, nothing is set for this request.
    if (!cipher_ || !endpoint_.credentials)
        return;
    // Read through the pointer at post time, so a change to the registered credentials after
    // setEndpoint applies to the next request.
    transport_->setCredentials(cipher_->decrypt(endpoint_.credentials->WinAuthUsr),
                               cipher_->decrypt(endpoint_.credentials->WinAuthPwd));
}

void ServiceClient::forgetCredentials()
{
    transport_->forgetCredentials();
}
