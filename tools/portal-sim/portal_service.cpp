/*
 * Turns each HTTP request into a recorded PortalCall and an answer. handle parses a POST body as a
 * SOAP envelope. serve checks basic authentication and routes by path under the scenario's folder.
 * serveSoap answers from scripted answers first, then from the scenario, and the PortalSoap
 * helpers build the documents as strings. The scenario, scripted answers, poll counters and call
 * record share one mutex; each request works on a copy of the scenario taken under the lock, so a
 * concurrent setScenario does not change a request already being served.
 */
#include "portal_service.h"

#include <QCryptographicHash>
#include <QUrlQuery>
#include <QXmlStreamReader>
#include <cmath>

namespace {
const QString EnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
// ParseXml refuses a document as soon as a 33rd element would open, which bounds how deep the
// parsed tree can grow.
constexpr int MaxRequestDepth = 32;

// toHtmlEscaped turns &, <, > and " into entities, so the result fits both element text and
// double-quoted attribute values.
QString Esc(const QString& text)
{
    // A raw carriage return would reach the client as a line feed.
    return text.toHtmlEscaped().replace(u'\r', QLatin1String("&#13;"));
}

// Nothing is escaped here: callers pass a value already run through Esc, or XML they built
// themselves.
QString Leaf(const QString& name, const QString& value)
{
    return u'<' + name + u'>' + value + QLatin1String("</") + name + u'>';
}

// Reads a request document into a tree; false when it is not well-formed.
bool ParseXml(const QByteArray& body, PortalXml& root)
{
    QXmlStreamReader xml(body);
    // Only the innermost open element ever gains children, so appending to its list cannot move
    // any element whose pointer is still held here.
    QList<PortalXml*> open;
    bool seenRoot = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (open.size() >= MaxRequestDepth)
                return false;
            PortalXml* target = nullptr;
            if (open.isEmpty()) {
                // A second top-level element makes the document unreadable.
                if (seenRoot)
                    return false;
                seenRoot = true;
                target = &root;
            } else {
                open.back()->children.append(PortalXml{});
                target = &open.back()->children.back();
            }
            target->namespaceUri = xml.namespaceUri().toString();
            target->name = xml.name().toString();
            open.append(target);
            break;
        }
        case QXmlStreamReader::EndElement: open.removeLast(); break;
        // Whitespace between elements is also collected, so a parent's text may hold only
        // indentation; parameters are read from leaf elements.
        case QXmlStreamReader::Characters:
            if (!open.isEmpty())
                open.back()->text += xml.text();
            break;
        // Any document carrying a document type declaration is treated as not well-formed.
        case QXmlStreamReader::DTD: return false;
        default: break;
        }
    }
    // hasError also catches a truncated body or mismatched tags that ended the loop early.
    return !xml.hasError() && seenRoot;
}

PortalHttpResponse SoapAnswer(int status, const QByteArray& reason, const QByteArray& document)
{
    return PortalHttpResponse::text(status, reason, "text/xml; charset=utf-8", document);
}

PortalHttpResponse Html(int status, const QByteArray& reason, const QString& title, const QString& body)
{
    const QString page = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                        "<body>%2</body></html>\n")
                             .arg(Esc(title), body);
    return PortalHttpResponse::text(status, reason, "text/html; charset=utf-8", page.toUtf8());
}

// Gives lowercase hex of the UTF-8 bytes; the stored hash is compared without regard to case, so
// either case matches.
QString Md5Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}
} // namespace

// The first child with that local name wins, whatever its namespace; the pointer stays valid only
// while this element is left unchanged.
const PortalXml* PortalXml::child(QStringView localName) const
{
    for (const PortalXml& c : children) {
        if (c.name == localName)
            return &c;
    }
    return nullptr;
}

QString PortalXml::childText(QStringView localName) const
{
    const PortalXml* c = child(localName);
    return c ? c->text : QString();
}

// ---- documents ----

QByteArray PortalSoap::envelope(const QString& bodyXml)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                           "<soap:Envelope xmlns:soap=\"%1\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                           " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>")
                .arg(EnvelopeNs)
            + bodyXml + QStringLiteral("</soap:Body></soap:Envelope>"))
        .toUtf8();
}

QByteArray PortalSoap::fault(const QString& faultCode, const QString& faultString)
{
    return envelope(QStringLiteral("<soap:Fault><faultcode>%1</faultcode><faultstring>%2</faultstring>"
                                   "<detail /></soap:Fault>")
                        .arg(Esc(faultCode), Esc(faultString)));
}

QByteArray PortalSoap::response(const QString& ns, const QString& operation, const QString& resultXml)
{
    // The operation name is inserted as it stands, while the namespace is escaped for the
    // attribute; "MailList" gives a MailListResponse element.
    return envelope(QStringLiteral("<%1Response xmlns=\"%2\">%3</%1Response>").arg(operation, Esc(ns), resultXml));
}

QString PortalSoap::number(double value)
{
    // NaN and the infinities use the XML Schema double spellings; other values get 17 significant
    // digits so they read back to the same double, e.g. 45000.5 prints as "45000.5".
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    return QString::number(value, 'g', 17);
}

QString PortalSoap::userInfo(const TUserInfo& r, const QString& element)
{
    return Leaf(element,
                Leaf(QStringLiteral("UniqID"), QString::number(r.UniqID)) + Leaf(QStringLiteral("Name"), Esc(r.Name))
                    + Leaf(QStringLiteral("Email"), Esc(r.Email)) + Leaf(QStringLiteral("Contact"), Esc(r.Contact))
                    + Leaf(QStringLiteral("Info"), Esc(r.Info)));
}

// With operation "SetLives" and 0 this gives <SetLivesResult>0</SetLivesResult>.
QString PortalSoap::int64Result(const QString& operation, qint64 value)
{
    return Leaf(operation + QStringLiteral("Result"), QString::number(value));
}

QString PortalSoap::mailHeaders(const ArrayOfTMailHeader& items, const QString& element)
{
    QString out;
    for (const TMailHeader& m : items) {
        out += QStringLiteral("<TMailHeader><ID>%1</ID><RecvTime>%2</RecvTime><From>%3</From><Subject>%4</Subject>"
                              "</TMailHeader>")
                   .arg(Esc(m.ID), number(m.RecvTime), Esc(m.From), Esc(m.Subject));
    }
    // An empty list still yields the result element, just with no entries inside it.
    return Leaf(element, out);
}

QString PortalSoap::schedules(const ArrayOfTSchedule& items, const QString& element)
{
    QString out;
    for (const TSchedule& s : items) {
        out += QStringLiteral("<TSchedule><ID>%1</ID><StartTime>%2</StartTime><EndTime>%3</EndTime>"
                              "<Status>%4</Status><Subject>%5</Subject><Comment>%6</Comment></TSchedule>")
                   .arg(QString::number(s.ID), number(s.StartTime), number(s.EndTime), QString::number(s.Status),
                        Esc(s.Subject), Esc(s.Comment));
    }
    return Leaf(element, out);
}

QString PortalSoap::msgComments(const ArrayOfTMsgComment& items, const QString& element)
{
    QString out;
    for (const TMsgComment& m : items) {
        out += QStringLiteral("<TMsgComment><ID>%1</ID><AddTime>%2</AddTime><From>%3</From><Subject>%4</Subject>"
                              "<Comment>%5</Comment></TMsgComment>")
                   .arg(QString::number(m.ID), number(m.AddTime), Esc(m.From), Esc(m.Subject), Esc(m.Comment));
    }
    return Leaf(element, out);
}

QString PortalSoap::sanctions(const ArrayOfTSanction& items, const QString& element)
{
    QString out;
    for (const TSanction& a : items) {
        out += QStringLiteral("<TSanction><ID>%1</ID><AddTime>%2</AddTime><Title>%3</Title><SubMode>%4</SubMode>"
                              "</TSanction>")
                   .arg(Esc(a.ID), number(a.AddTime), Esc(a.Title),
                        a.SubMode ? QStringLiteral("true") : QStringLiteral("false"));
    }
    return Leaf(element, out);
}

// ---- the service ----

PortalService::PortalService(PortalScenario scenario) :
    scenario_(std::move(scenario))
{}

PortalScenario PortalService::scenario() const
{
    QMutexLocker lock(&mutex_);
    // Callers get a copy, so they can read it after the lock is released.
    return scenario_;
}

void PortalService::setScenario(const PortalScenario& scenario)
{
    QMutexLocker lock(&mutex_);
    scenario_ = scenario;
    // Clearing the counters makes every round list start again from its first entry; editScenario
    // keeps them.
    polls_.clear();
}

void PortalService::editScenario(const std::function<void(PortalScenario&)>& edit)
{
    QMutexLocker lock(&mutex_);
    // The edit runs while the mutex is held, so it must not call back into this service, or it
    // would wait on the same lock.
    edit(scenario_);
}

void PortalService::setAnswer(const QString& operation, const PortalHttpResponse& answer)
{
    QMutexLocker lock(&mutex_);
    // A later answer for the same operation replaces the earlier one.
    answers_.insert(operation, answer);
}

void PortalService::setRawAnswer(const QString& operation, int status, const QByteArray& reason, const QByteArray& body)
{
    setAnswer(operation, SoapAnswer(status, reason, body));
}

void PortalService::setFault(const QString& operation, const QString& faultString, const QString& faultCode)
{
    setAnswer(operation, SoapAnswer(500, "Internal Server Error", PortalSoap::fault(faultCode, faultString)));
}

void PortalService::setResultXml(const QString& operation, const QString& resultXml)
{
    // The namespace is taken now; a later scenario change does not alter this scripted answer.
    setAnswer(operation,
              SoapAnswer(200, "OK", PortalSoap::response(scenario().serviceNamespace, operation, resultXml)));
}

void PortalService::clearAnswers()
{
    QMutexLocker lock(&mutex_);
    answers_.clear();
}

QList<PortalCall> PortalService::calls() const
{
    QMutexLocker lock(&mutex_);
    return calls_;
}

QList<PortalCall> PortalService::soapCalls() const
{
    QList<PortalCall> soap;
    for (const PortalCall& c : calls()) {
        if (c.soap)
            soap.append(c);
    }
    return soap;
}

void PortalService::clearCalls()
{
    QMutexLocker lock(&mutex_);
    calls_.clear();
}

PortalHttpResponse PortalService::handle(const PortalHttpRequest& request)
{
    PortalCall call;
    call.http = request;
    PortalXml root;
    // The root is matched only by its local name, and its namespace is not checked; any other
    // request still goes through serve, with soap left false.
    if (request.method == "POST" && ParseXml(request.body, root) && root.name == u"Envelope") {
        if (const PortalXml* body = root.child(u"Body"); body && !body->children.isEmpty()) {
            call.soap = true;
            // The body's first element names the operation, and its children carry the parameters.
            call.operationElement = body->children.front();
            call.operation = call.operationElement.name;
            call.operationNamespace = call.operationElement.namespaceUri;
        }
    }
    PortalHttpResponse response = serve(request, call);
    // Only normal and streamed answers count as answered; for any other mode the record keeps 0.
    call.status = response.mode == PortalHttpResponse::Mode::Normal || response.mode == PortalHttpResponse::Mode::Stream
        ? response.status
        : 0;
    {
        QMutexLocker lock(&mutex_);
        // The call is recorded after it is served, so calls() made while the request is in
        // progress do not yet list it.
        calls_.append(call);
    }
    // The callback runs outside the lock, so it may read calls() without deadlocking.
    if (onServed)
        onServed(call);
    return response;
}

PortalHttpResponse PortalService::serve(const PortalHttpRequest& request, PortalCall& call)
{
    const PortalScenario s = scenario();
    if (s.requiresBasicAuth()) {
        // The header must match byte for byte; for user "a" and password "b" it is "Basic YTpi".
        const QByteArray expected = "Basic " + (s.basicAuthUser + u':' + s.basicAuthPassword).toUtf8().toBase64();
        if (request.header("Authorization") != expected) {
            PortalHttpResponse r = Html(401, "Unauthorized", QStringLiteral("401"),
                                        QStringLiteral("<h1>401 Unauthorized</h1>"));
            r.headers.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"Korvel\"")));
            return r;
        }
    }

    // The path is percent-decoded and then compared without regard to case, so
    // "/KORVEL/ws/popupsv.asmx" reaches the service.
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(request.path()));
    auto is = [&](const QString& page) { return path.compare(s.folder + page, Qt::CaseInsensitive) == 0; };
    if (is(QStringLiteral("/ws/POPUPSV.asmx"))) {
        // A browser-style GET of the service address gets a plain information page instead of a
        // fault.
        if (request.method != "POST") {
            return Html(200, "OK", QStringLiteral("POPUPSV"),
                        QStringLiteral("<h1>POPUPSV</h1><p>Korvel notification service (stand-in).</p>"));
        }
        return serveSoap(call);
    }
    if (is(QStringLiteral("/com/frm/com_disp_login.aspx")))
        return serveLoginPage(request);
    // The folder itself, the folder with a trailing slash, and index.aspx all serve the home page.
    if (is(QStringLiteral("/index.aspx")) || is(QStringLiteral("/")) || is(QString()))
        return serveHomePage(request);
    return Html(404, "Not Found", QStringLiteral("404"), QStringLiteral("<h1>404 Not Found</h1>"));
}

template <class Record> QList<Record> PortalService::nextRound(const QList<QList<Record>>& rounds, const QString& key)
{
    QMutexLocker lock(&mutex_);
    const int poll = polls_.value(key, 0);
    // The counter advances even when the list is empty, so rounds scripted later do not start at
    // the first list.
    polls_.insert(key, poll + 1);
    if (rounds.isEmpty())
        return {};
    // With three lists and poll 4, cycling gives 4 % 3 = 1 (the second list), while not cycling
    // stays on index 2, the last list.
    const qsizetype index = scenario_.cycle ? poll % rounds.size() : qMin<qsizetype>(poll, rounds.size() - 1);
    return rounds[index];
}

PortalHttpResponse PortalService::serveSoap(PortalCall& call)
{
    const PortalScenario s = scenario();
    // A POST to the service address that is not a readable envelope gets a client fault.
    if (!call.soap)
        return SoapAnswer(
            500, "Internal Server Error",
            PortalSoap::fault(QStringLiteral("soap:Client"), QStringLiteral("Server was unable to read request.")));
    {
        QMutexLocker lock(&mutex_);
        // An answer scripted for this exact operation wins over one scripted under the empty name.
        auto it = answers_.find(call.operation);
        if (it == answers_.end())
            it = answers_.find(QString());
        if (it != answers_.end())
            return *it;
    }

    const QString& op = call.operation;
    auto ok = [&](const QString& resultXml) {
        return SoapAnswer(200, "OK", PortalSoap::response(s.serviceNamespace, op, resultXml));
    };
    const QString resultName = op + QStringLiteral("Result");
    if (op == u"Login") {
        TUserInfo info;
        // The refusal answer is sent unless some user matches.
        info.UniqID = s.refusedCode;
        info.Info = s.refusedInfo;
        const QString name = call.parameter(u"UserName");
        const QString hash = call.parameter(u"Password");
        for (const PortalUser& u : s.users) {
            // The client sends the password already hashed, so the parameter is compared directly
            // with the stored hash; the user name must match exactly, including case.
            if (u.name == name && u.passwordMd5.compare(hash, Qt::CaseInsensitive) == 0) {
                info = TUserInfo{u.uniqId, u.displayName, u.email, u.contact, u.info};
                break;
            }
        }
        return ok(PortalSoap::userInfo(info, resultName));
    }
    if (op == u"SetLives")
        return ok(PortalSoap::int64Result(op, s.setLivesResult));
    if (op == u"NotLives")
        return ok(PortalSoap::int64Result(op, s.notLivesResult));
    if (op == u"MsgDel")
        return ok(PortalSoap::int64Result(op, s.msgDelResult));
    if (op == u"AppointmentReg") {
        const PortalXml* schedules = call.operationElement.child(u"Schedules");
        // The reply counts the child elements of Schedules, so three entries give 3 unless the
        // scenario fixes a result.
        const qint64 count = schedules ? schedules->children.size() : 0;
        return ok(PortalSoap::int64Result(op, s.appointmentRegResult.value_or(count)));
    }
    if (op == u"MailList")
        return ok(PortalSoap::mailHeaders(nextRound(s.mailRounds, op), resultName));
    if (op == u"Schedule")
        return ok(PortalSoap::schedules(nextRound(s.scheduleRounds, op), resultName));
    if (op == u"MsgBoard")
        return ok(PortalSoap::msgComments(nextRound(s.messageRounds, op), resultName));
    if (op == u"ApprovalRequest")
        return ok(PortalSoap::sanctions(nextRound(s.approvalRounds, op), resultName));
    // Unknown operations get a fault quoting the request's SOAPAction header.
    return SoapAnswer(
        500, "Internal Server Error",
        PortalSoap::fault(QStringLiteral("soap:Client"),
                          QStringLiteral("Server did not recognize the value of HTTP Header SOAPAction: %1.")
                              .arg(QString::fromUtf8(call.http.header("SOAPAction")))));
}

PortalHttpResponse PortalService::serveLoginPage(const PortalHttpRequest& request)
{
    const PortalScenario s = scenario();
    QString message;
    if (request.method == "POST") {
        // Plus signs become spaces before QUrlQuery decodes, because it does not treat '+' as a
        // space; an encoded %2B still decodes to '+'.
        QUrlQuery form(QString::fromUtf8(request.body).replace(u'+', u' '));
        const QString user = form.queryItemValue(QStringLiteral("txt_userid"), QUrl::FullyDecoded);
        const QString pass = form.queryItemValue(QStringLiteral("txt_pass"), QUrl::FullyDecoded);
        for (const PortalUser& u : s.users) {
            // The form carries the plain password, so its MD5 is compared with the stored hash.
            if (u.name == user && u.passwordMd5.compare(Md5Hex(pass), Qt::CaseInsensitive) == 0) {
                PortalHttpResponse r = Html(302, "Found", QStringLiteral("Korvel"), QString());
                r.headers.append({"Location", (s.folder + QStringLiteral("/index.aspx")).toUtf8()});
                // The session cookie holds the user's uniqId, which the home page looks up.
                r.headers.append({"Set-Cookie", "KorvelSession=" + QByteArray::number(u.uniqId) + "; Path=/"});
                return r;
            }
        }
        // A failed login shows the same refusal text as a refused SOAP login, above the form.
        message = QStringLiteral("<p class=\"error\">%1</p>").arg(Esc(s.refusedInfo));
    }
    return Html(200, "OK", QStringLiteral("Korvel ログイン"),
                QStringLiteral("<h1>Korvel</h1>%1"
                               "<form name=\"form1\" method=\"post\" action=\"com_disp_login.aspx\">"
                               "<p>ユーザID <input type=\"text\" name=\"txt_userid\" id=\"txt_userid\"></p>"
                               "<p>パスワード <input type=\"password\" name=\"txt_pass\" id=\"txt_pass\"></p>"
                               "<p><input type=\"submit\" name=\"btn_login\" value=\"ログイン\"></p>"
                               "</form>")
                    .arg(message));
}

PortalHttpResponse PortalService::serveHomePage(const PortalHttpRequest& request)
{
    const PortalScenario s = scenario();
    const QByteArray cookie = request.header("Cookie");
    const qsizetype at = cookie.indexOf("KorvelSession=");
    QString greeting = QStringLiteral("<p><a href=\"com/frm/com_disp_login.aspx\">ログイン</a></p>");
    if (at >= 0) {
        // 14 is the length of "KorvelSession=", so "KorvelSession=42; x=1" yields 42; text that is
        // not a number reads as 0.
        const qint64 id = cookie.mid(at + 14).split(';').front().toLongLong();
        for (const PortalUser& u : s.users) {
            // There is no break, so when several users share an id the last one's name is shown.
            if (u.uniqId == id)
                greeting = QStringLiteral("<p>ようこそ %1 さん</p>").arg(Esc(u.displayName));
        }
    }
    if (!s.homeFrameUrl.isEmpty())
        greeting += QStringLiteral("<iframe src=\"%1\" width=\"400\" height=\"100\"></iframe>").arg(Esc(s.homeFrameUrl));
    return Html(200, "OK", QStringLiteral("Korvel"), QStringLiteral("<h1>Korvel ポータル</h1>") + greeting);
}
