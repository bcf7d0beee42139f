#pragma once
// The stand-in portal's answers: the SOAP service at <folder>/ws/POPUPSV.asmx,
// the home page and the login page, from a scenario. Every request is
// recorded. Thread-safe: the server may call handle() from its own thread
// while a test scripts answers and reads the record.
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <functional>

#include "portal_http.h"
#include "portal_scenario.h"

// An element of a received request, by local name.
struct PortalXml {
    QString namespaceUri;
    QString name;
    QString text;
    QList<PortalXml> children;

    const PortalXml* child(QStringView localName) const;
    QString childText(QStringView localName) const;
};

// One request as the portal received it.
struct PortalCall {
    PortalHttpRequest http;
    bool soap = false;          // a readable SOAP request
    QString operation;          // local name of the body's first element
    QString operationNamespace; // its namespace
    PortalXml operationElement; // with the parameters as children
    int status = 0;             // what the portal answered (0: no answer)

    QString parameter(QStringView name) const { return operationElement.childText(name); }
};

class PortalService {
public:
    explicit PortalService(PortalScenario scenario = {});
    virtual ~PortalService() = default;

    PortalHttpResponse handle(const PortalHttpRequest& request);

    PortalScenario scenario() const;
    void setScenario(const PortalScenario& scenario);
    void editScenario(const std::function<void(PortalScenario&)>& edit);

    // Scripted answers for an operation (or for every one, with an empty
    // name); they win over the scenario until cleared.
    void setAnswer(const QString& operation, const PortalHttpResponse& answer);
    void setRawAnswer(const QString& operation, int status, const QByteArray& reason, const QByteArray& body);
    void setFault(const QString& operation, const QString& faultString,
                  const QString& faultCode = QStringLiteral("soap:Server"));
    // The SOAP document of a normal answer whose result element holds resultXml
    // as it stands (for answers the scenario cannot express).
    void setResultXml(const QString& operation, const QString& resultXml);
    void clearAnswers();

    QList<PortalCall> calls() const;
    QList<PortalCall> soapCalls() const; // only the readable SOAP requests
    void clearCalls();

    // Called after each answer (for the simulator's log).
    std::function<void(const PortalCall&)> onServed;

private:
    PortalHttpResponse serve(const PortalHttpRequest& request, PortalCall& call);
    PortalHttpResponse serveSoap(PortalCall& call);
    PortalHttpResponse serveLoginPage(const PortalHttpRequest& request);
    PortalHttpResponse serveHomePage(const PortalHttpRequest& request);
    template <class Record> QList<Record> nextRound(const QList<QList<Record>>& rounds, const QString& key);

    mutable QMutex mutex_;
    PortalScenario scenario_;
    QHash<QString, PortalHttpResponse> answers_;
    QHash<QString, int> polls_;
    QList<PortalCall> calls_;
};

// The documents the portal sends, written the way the service writes them.
namespace PortalSoap {
QByteArray envelope(const QString& bodyXml);
QByteArray fault(const QString& faultCode, const QString& faultString);
QByteArray response(const QString& ns, const QString& operation, const QString& resultXml);
QString userInfo(const TUserInfo& r, const QString& element);
QString int64Result(const QString& operation, qint64 value);
QString mailHeaders(const ArrayOfTMailHeader& items, const QString& element);
QString schedules(const ArrayOfTSchedule& items, const QString& element);
QString msgComments(const ArrayOfTMsgComment& items, const QString& element);
QString sanctions(const ArrayOfTSanction& items, const QString& element);
QString number(double value);
} // namespace PortalSoap
