// The service client over real HTTP against the fake portal on 127.0.0.1:
// the request on the wire, the nine operations, authentication, and every way
// a server can fail.
#include <QtTest>

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>

#include "fakes/error_of.h"
#include "fakes/fake_portal.h"
#include "fakes/sanitizers.h"
#include "platform/code_page.h"
#include "platform/handler_state.h"
#include "service/service_client.h"
#include "service/soap_request.h"

namespace {
// Peak resident memory of this process, in MiB.
qint64 PeakMiB()
{
    // The per-process status file exists only on Linux; where it cannot be opened both readings
    // give 0, so the memory check later sees a growth of 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // VmHWM is the resident high-water mark in kB; the text after the six-character label is
        // trimmed and cut at the first blank, e.g. "VmHWM:\t  204800 kB" gives 204800, and 204800
        // / 1024 gives 200 MiB.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong() / 1024;
    }
    // A status file without a VmHWM line also gives 0.
    return 0;
}

// Field order is id, receive time, sender, subject, as the aggregate initialiser of TMailHeader
// takes them.
TMailHeader Mail(const QString& id, double at, const QString& from, const QString& subject)
{
    return TMailHeader{id, at, from, subject};
}
} // namespace

// Each slot builds its own fake portal, handler state and client, so nothing carries from one test
// to the next except the process environment, which initTestCase and
// requestGoesThroughTheEnvironmentsProxy change.
class TestServiceClient : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void goldenRequest();
    void allNineOperations();
    void oneConnectionServesEveryCall();
    void credentialsOnlyWhenChallenged();
    void credentialsAreInClearOnlyDuringARequest_data();
    void credentialsAreInClearOnlyDuringARequest();
    void statusErrors_data();
    void statusErrors();
    void refusedConnection();
    void silentServerTimesOut();
    void hugeAnswerIsRefusedWithBoundedMemory_data();
    void hugeAnswerIsRefusedWithBoundedMemory();
    void droppedConnection();
    void sessionEndCutsACallShort();
    void requestGoesThroughTheEnvironmentsProxy();
    void brokenAnswers_data();
    void brokenAnswers();
};

void TestServiceClient::initTestCase()
{
    // A proxy configured on the test machine must not take loopback requests.
    qputenv("no_proxy", "127.0.0.1,localhost");
    // Both spellings are set because programs and libraries differ in which form of the variable
    // they read.
    qputenv("NO_PROXY", "127.0.0.1,localhost");
}

void TestServiceClient::goldenRequest()
{
    // Default scenario: the portal answers a correct login, and the trailing blank in the name
    // below makes this one fail while still producing a complete request to inspect.
    FakePortal portal;
    HandlerState handlers;
    ServiceClient client(handlers);
    const TUserInfo user = client.proxy(portal.serviceUrl())
                               ->Login(QStringLiteral("yamada "), FakePortal::PasswordMd5(QStringLiteral("korvel")));
    QCOMPARE(user.UniqID, -1); // the trailing blank is sent as typed, so the portal refuses

    // Exactly one request is expected: no probe, no authentication round trip and no retry before
    // or after the login.
    const QList<PortalCall> calls = portal.calls();
    QCOMPARE(calls.size(), 1);
    const PortalHttpRequest& http = calls[0].http;
    QCOMPARE(http.method, QByteArray("POST"));
    QCOMPARE(http.target, QByteArray("/korvel/ws/POPUPSV.asmx"));
    QCOMPARE(http.header("SOAPAction"), QByteArray("\"http://tempuri.org/popup/POPUPSV/Login\""));
    QCOMPARE(http.header("Content-Type"), QByteArray("text/xml; charset=\"utf-8\""));
    QCOMPARE(http.header("User-Agent"), QByteArray("KorvelPopup"));
    // No Authorization header, since the portal never challenged; no Expect header, so the body
    // goes out without waiting for a 100 Continue.
    QVERIFY(http.header("Authorization").isEmpty());
    QVERIFY(http.header("Expect").isEmpty());
    // Compared byte for byte: XML declaration without encoding, the three namespace declarations
    // in this order, no whitespace between elements, and the user name with its blank kept.
    QCOMPARE(http.body,
             QByteArray("<?xml version=\"1.0\"?>"
                        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
                        " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
                        " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                        "<SOAP-ENV:Body><Login xmlns=\"http://tempuri.org/popup/POPUPSV\">"
                        "<UserName>yamada </UserName><Password>0d3ba12ec1aa0db391f0301e34ad001d</Password>"
                        "</Login></SOAP-ENV:Body></SOAP-ENV:Envelope>"));
}

void TestServiceClient::allNineOperations()
{
    // Distinct results per operation, including 0 and negative ones, make a misparsed or swapped
    // answer show up as a mismatch below.
    PortalScenario s = FakePortal::DefaultScenario();
    s.setLivesResult = 0;
    s.notLivesResult = 3;
    s.msgDelResult = -2;
    // One list per MailList call, used in order: the first call gets one header whose subject
    // needs XML escaping, the second gets an empty list.
    s.mailRounds = {{Mail(QStringLiteral("m1"), 45000.5, QStringLiteral("佐藤"), QStringLiteral("件名 <&>"))}, {}};
    s.scheduleRounds = {{TSchedule{12, 45000.25, 45000.375, 1, QStringLiteral("会議"), QStringLiteral("第一会議室")}}};
    // 9007199254740993 is 2^53 + 1, the smallest positive integer a double cannot hold, so the
    // comparison fails if the ID passes through floating point anywhere.
    s.messageRounds = {{TMsgComment{9007199254740993, 44999.125, QStringLiteral("鈴木"), QStringLiteral("連絡"),
                                    QStringLiteral("一行目\r\n二行目")}}};
    s.approvalRounds = {{TSanction{QStringLiteral("A-1"), 45001.0, QStringLiteral("稟議"), true},
                         TSanction{QStringLiteral("A-2"), 45002.0, QStringLiteral("経費"), false}}};
    FakePortal portal(s);
    HandlerState handlers;
    ServiceClient client(handlers);
    auto proxy = client.proxy(portal.serviceUrl());

    const TUserInfo user = proxy->Login(QStringLiteral("yamada"), FakePortal::PasswordMd5(QStringLiteral("korvel")));
    QCOMPARE(user.UniqID, 1001);
    QCOMPARE(user.Name, QStringLiteral("山田 太郎"));
    QCOMPARE(user.Info, QStringLiteral("ようこそ"));
    QCOMPARE(proxy->SetLives(1001), 0);
    QCOMPARE(proxy->NotLives(1001, QStringLiteral("会議室"), QStringLiteral(" ")), 3);

    const ArrayOfTMailHeader mails = proxy->MailList(1001, true);
    QCOMPARE(mails.size(), 1);
    QCOMPARE(mails[0].ID, QStringLiteral("m1"));
    QCOMPARE(mails[0].RecvTime, 45000.5);
    QCOMPARE(mails[0].Subject, QStringLiteral("件名 <&>"));
    // The second MailList call takes the second round, which is empty.
    QVERIFY(proxy->MailList(1001, false).isEmpty()); // the next poll's list

    const ArrayOfTSchedule schedules = proxy->Schedule(1001, 70);
    QCOMPARE(schedules.size(), 1);
    QCOMPARE(schedules[0].ID, 12);
    QCOMPARE(schedules[0].EndTime, 45000.375);
    QCOMPARE(schedules[0].Comment, QStringLiteral("第一会議室"));

    const ArrayOfTMsgComment messages = proxy->MsgBoard(1001);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].ID, Q_INT64_C(9007199254740993));
    QCOMPARE(messages[0].Comment, QStringLiteral("一行目\r\n二行目"));
    QCOMPARE(proxy->MsgDel(1001, Q_INT64_C(9007199254740993)), -2);

    const ArrayOfTSanction approvals = proxy->ApprovalRequest(1001);
    QCOMPARE(approvals.size(), 2);
    QVERIFY(approvals[0].SubMode);
    QVERIFY(!approvals[1].SubMode);
    QCOMPARE(approvals[1].Title, QStringLiteral("経費"));

    ArrayOfTSchedule entries;
    for (int i = 0; i < 3; ++i)
        entries.append(TSchedule{0, 45010.0 + i, 45010.5 + i, 2, QStringLiteral("予定%1").arg(i), QString()});
    QCOMPARE(proxy->AppointmentReg(1001, entries), 3);

    // What the portal received, parameter by parameter.
    const QList<PortalCall> calls = portal.soapCalls();
    // Ten calls in the order made, MailList twice, so indexes below are 2 NotLives, 3 and 4
    // MailList, 5 Schedule, 7 MsgDel and 9 AppointmentReg.
    QStringList operations;
    for (const PortalCall& c : calls) {
        operations << c.operation;
        QCOMPARE(c.operationNamespace, ServiceNamespace);
        QCOMPARE(c.http.header("SOAPAction"), ('"' + ServiceNamespace + u'/' + c.operation + u'"').toUtf8());
    }
    QCOMPARE(operations,
             QStringList({"Login", "SetLives", "NotLives", "MailList", "MailList", "Schedule", "MsgBoard", "MsgDel",
                          "ApprovalRequest", "AppointmentReg"}));
    QCOMPARE(calls[2].parameter(u"Comment"), QStringLiteral("会議室"));
    QCOMPARE(calls[2].parameter(u"ComeBack"), QStringLiteral(" "));
    // Booleans are written as the lowercase words true and false.
    QCOMPARE(calls[3].parameter(u"Pop3Chk"), QStringLiteral("true"));
    QCOMPARE(calls[4].parameter(u"Pop3Chk"), QStringLiteral("false"));
    QCOMPARE(calls[5].parameter(u"BeforeMinute"), QStringLiteral("70"));
    // The 64-bit ID goes out as full decimal digits, not in exponent form.
    QCOMPARE(calls[7].parameter(u"MsgID"), QStringLiteral("9007199254740993"));
    const PortalXml* sent = calls[9].operationElement.child(u"Schedules");
    QVERIFY(sent);
    QCOMPARE(sent->children.size(), 3);
    QCOMPARE(sent->children[2].name, QStringLiteral("TSchedule"));
    QStringList fields;
    for (const PortalXml& f : sent->children[2].children)
        fields << f.name + u'=' + f.text;
    // A whole number is written without a fraction (45012), others as the shortest decimal
    // (45012.5); the empty Comment still yields an element, seen here as "Comment=".
    QCOMPARE(fields,
             QStringList({"ID=0", "StartTime=45012", "EndTime=45012.5", "Status=2", "Subject=予定2", "Comment="}));
}

void TestServiceClient::oneConnectionServesEveryCall()
{
    FakePortal portal;
    HandlerState handlers;
    ServiceClient client(handlers);
    auto proxy = client.proxy(portal.serviceUrl());
    // Two calls on one proxy, then a third through a second proxy for the same address, all
    // through the same client.
    proxy->SetLives(1);
    proxy->MsgBoard(1);
    client.proxy(portal.serviceUrl())->ApprovalRequest(1);
    const QList<PortalCall> calls = portal.calls();
    QCOMPARE(calls.size(), 3);
    // connectionId is per accepted TCP connection, so equal values show every request reused the
    // first connection.
    QCOMPARE(calls[1].http.connectionId, calls[0].http.connectionId);
    QCOMPARE(calls[2].http.connectionId, calls[0].http.connectionId);
}

void TestServiceClient::credentialsOnlyWhenChallenged()
{
    PortalScenario s = FakePortal::DefaultScenario();
    s.basicAuthUser = QStringLiteral("webuser");
    // The colon in the password checks that it is placed as-is after the user name and first colon
    // in the Basic value.
    s.basicAuthPassword = QStringLiteral("pass:word");
    FakePortal portal(s);

    // Nothing registered: the challenge is the answer.
    HandlerState handlers;
    ServiceClient bare(handlers);
    // ErrorOf runs the lambda and returns the text of what it throws, or "<no error>" when it
    // completes; a status error reads as reason, code in parentheses and the URL in quotes.
    QCOMPARE(ErrorOf([&] { bare.proxy(portal.serviceUrl())->SetLives(1); }),
             QStringLiteral("Unauthorized (401) - '%1'").arg(portal.serviceUrl()));

    portal.clearCalls();
    ServiceClient client(handlers);
    int beforePost = 0;
    // The hook runs once although two requests go out; the credentials it sets are not sent until
    // the portal has answered 401.
    client.HTTPWebNode().setOnBeforePost([&] {
        ++beforePost;
        client.HTTPWebNode().setCredentials(QStringLiteral("webuser"), QStringLiteral("pass:word"));
    });
    QCOMPARE(client.proxy(portal.serviceUrl())->SetLives(1), 0);
    QCOMPARE(beforePost, 1);
    const QList<PortalCall> calls = portal.calls();
    QCOMPARE(calls.size(), 2);
    QVERIFY(calls[0].http.header("Authorization").isEmpty()); // never offered before the server asks
    QCOMPARE(calls[0].status, 401);
    // The value is base64 of "webuser:pass:word", the user, a colon, then the password unchanged.
    QCOMPARE(calls[1].http.header("Authorization"), "Basic " + QByteArray("webuser:pass:word").toBase64());
    QCOMPARE(calls[1].status, 200);

    // Once asked, that address gets them at once: one request per call.
    QCOMPARE(client.proxy(portal.serviceUrl())->MsgBoard(1).size(), 0);
    QCOMPARE(portal.calls().size(), 3);
    QCOMPARE(portal.calls()[2].http.header("Authorization"), calls[1].http.header("Authorization"));
    QCOMPARE(portal.calls()[2].status, 200);

    // Another address has not asked.
    FakePortal open;
    QCOMPARE(client.proxy(open.serviceUrl())->SetLives(1), 0);
    QCOMPARE(open.calls().size(), 1);
    QVERIFY(open.calls()[0].http.header("Authorization").isEmpty());
}

void TestServiceClient::credentialsAreInClearOnlyDuringARequest_data()
{
    // Only the "wrong" row registers a password the portal rejects; the other rows differ in how
    // the portal or network answers.
    QTest::addColumn<QString>("registered"); // the password registered; the portal wants "secret"
    QTest::addColumn<QString>("outcome");
    QTest::newRow("answered") << QStringLiteral("secret") << QStringLiteral("answer");
    QTest::newRow("refused with 401") << QStringLiteral("wrong") << QStringLiteral("401");
    QTest::newRow("answered with a fault") << QStringLiteral("secret") << QStringLiteral("fault");
    QTest::newRow("no server") << QStringLiteral("secret") << QStringLiteral("no server");
}

void TestServiceClient::credentialsAreInClearOnlyDuringARequest()
{
    QFETCH(QString, registered);
    QFETCH(QString, outcome);
    PortalScenario s = FakePortal::DefaultScenario();
    s.basicAuthUser = QStringLiteral("webuser");
    s.basicAuthPassword = QStringLiteral("secret");
    FakePortal portal(s);
    // The fault is bound to SetLives, the only operation this test calls.
    if (outcome == u"fault")
        portal.setFault(QStringLiteral("SetLives"), QStringLiteral("busy"));
    QString url = portal.serviceUrl();
    if (outcome == u"no server") {
        // The probe is destroyed at the end of this block, so its port is closed again before the
        // request and the connection is refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        url = QStringLiteral("http://127.0.0.1:%1/korvel/ws/POPUPSV.asmx").arg(probe.serverPort());
    }
    // Credentials are kept encrypted with a cipher from a key phrase and the UTF-8 code page; the
    // client is given ciphertext and the cipher, not the clear text.
    const auto codePage = MakeCodePage("UTF-8");
    const SettingCipher cipher(QStringLiteral("key phrase"), *codePage);
    // setEndpoint receives a pointer to stored, which is declared before client and so outlives
    // it.
    const WinAuthCredentials stored{cipher.encrypt(QStringLiteral("webuser")), cipher.encrypt(registered)};
    HandlerState handlers;
    ServiceClient client(handlers);
    client.setCipher(cipher);
    client.setEndpoint({url, &stored});
    const SoapTransport& transport = client.HTTPWebNode();
    QCOMPARE(transport.userName(), QString()); // nothing in clear before a request
    QCOMPARE(transport.password(), QString());

    const QString error = ErrorOf([&] { client.proxy()->SetLives(1); });
    // Only the "answered" row completes; the 401, fault and no-server rows each throw, and all
    // four leave the transport's clear fields empty.
    QCOMPARE(error == u"<no error>", outcome == u"answer");
    QCOMPARE(transport.userName(), QString());
    QCOMPARE(transport.password(), QString());
    // Even in the 401 row the last request carries the registered, wrong password, showing the
    // decrypted values were used during the call.
    if (outcome != u"no server") // they were there while the request was under way
        QCOMPARE(portal.calls().last().http.header("Authorization"),
                 "Basic " + (QStringLiteral("webuser:") + registered).toUtf8().toBase64());
}

void TestServiceClient::statusErrors_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error"); // %1: the service URL
    // Status errors ignore the body; only a 500 whose body is SOAP is read, as a fault or as a
    // normal answer.
    QTest::newRow("302") << 302 << QByteArray("Found") << QByteArray("moved") << "Found (302) - '%1'";
    QTest::newRow("404") << 404 << QByteArray("Not Found") << QByteArray("<html/>") << "Not Found (404) - '%1'";
    QTest::newRow("reason of the server's own")
        << 503 << QByteArray("Busy Now") << QByteArray() << "Busy Now (503) - '%1'";
    // A 90 KB reason phrase is cut to its first 1000 characters followed by an ellipsis character
    // before the code and URL.
    QTest::newRow("90 KB reason phrase") << 503 << QByteArray(90 * 1024, 'R') << QByteArray()
                                         << QString(1000, u'R') + QStringLiteral("… (503) - '%1'");
    QTest::newRow("500 with a fault") << 500 << QByteArray("Internal Server Error")
                                      << PortalSoap::fault(QStringLiteral("soap:Server"), QStringLiteral("x")) << "x";
    // A 500 whose body is an ordinary response is parsed as the result, so the call succeeds.
    QTest::newRow("500 with an answer that is no fault: the answer")
        << 500 << QByteArray("Internal Server Error")
        << PortalSoap::response(ServiceNamespace, QStringLiteral("MailList"), QStringLiteral("<MailListResult/>"))
        << "<no error>";
    QTest::newRow("500 with an error page")
        << 500 << QByteArray("Internal Server Error") << QByteArray("<html><body>Runtime Error</body></html>")
        << "Internal Server Error (500) - '%1'";
}

void TestServiceClient::statusErrors()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    FakePortal portal;
    PortalHttpResponse answer = PortalHttpResponse::text(status, reason, "text/html", body);
    answer.headers.append(qMakePair(QByteArray("Location"), QByteArray("http://127.0.0.1/elsewhere")));
    portal.setAnswer(QString(), answer);
    HandlerState handlers;
    ServiceClient client(handlers);
    QCOMPARE(ErrorOf([&] { client.proxy(portal.serviceUrl())->MailList(1, false); }),
             error.contains(u"%1") ? error.arg(portal.serviceUrl()) : error);
    QCOMPARE(portal.calls().size(), 1); // a redirect is not followed
}

void TestServiceClient::refusedConnection()
{
    // Listening and then closing yields a port that is very likely free, so the connect attempt is
    // refused.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    const QString url = QStringLiteral("http://127.0.0.1:%1/korvel/ws/POPUPSV.asmx").arg(port);
    HandlerState handlers;
    ServiceClient client(handlers);
    const QString error = ErrorOf([&] { client.proxy(url)->SetLives(1); });
    // Transport errors end with " - URL:", the address, " - SOAPAction:" and the action without
    // quotes; the size check requires a non-empty system message before that tail.
    const QString tail = QStringLiteral(" - URL:%1 - SOAPAction:http://tempuri.org/popup/POPUPSV/SetLives").arg(url);
    QVERIFY2(error.endsWith(tail) && error.size() > tail.size(), qPrintable(error));
    // "onnect" matches both capitalised and lowercase forms of the word in the platform's message.
    QVERIFY2(error.contains(QStringLiteral("onnect")), qPrintable(error)); // the system's own words
}

void TestServiceClient::silentServerTimesOut()
{
    FakePortal portal;
    PortalHttpResponse hang;
    hang.mode = PortalHttpResponse::Mode::Hang;
    portal.setAnswer(QString(), hang);
    HandlerState handlers;
    ServiceClient client(handlers);
    // 300 ms replaces the client's normal time-out so the hang ends quickly.
    client.HTTPWebNode().setRequestTimeoutMs(300);
    QElapsedTimer clock;
    clock.start();
    const QString error = ErrorOf([&] { client.proxy(portal.serviceUrl())->MsgBoard(1); });
    QVERIFY2(error.contains(QStringLiteral("timed out"))
                 && error.endsWith(QStringLiteral(" - URL:%1 - SOAPAction:http://tempuri.org/popup/POPUPSV/MsgBoard")
                                       .arg(portal.serviceUrl())),
             qPrintable(error));
    // 30 s leaves room for slow machines while still failing if the client waits on the server
    // indefinitely.
    QVERIFY(clock.elapsed() < 30'000); // bounded by the time-out, not by the server

    // The client is still usable afterwards.
    portal.clearAnswers();
    QCOMPARE(client.proxy(portal.serviceUrl())->SetLives(1), 0);
}

void TestServiceClient::hugeAnswerIsRefusedWithBoundedMemory_data()
{
    QTest::addColumn<bool>("announced");
    QTest::newRow("length announced") << true;
    QTest::newRow("ends when the connection closes") << false;
}

void TestServiceClient::hugeAnswerIsRefusedWithBoundedMemory()
{
    QFETCH(bool, announced);
    FakePortal portal;
    PortalHttpResponse huge;
    huge.mode = PortalHttpResponse::Mode::Stream;
    // 100 MiB is streamed; with announceLength the size is declared up front, otherwise the body
    // ends only when the connection closes, so the limit must be enforced while reading.
    huge.streamBytes = 100LL * 1024 * 1024;
    huge.announceLength = announced;
    portal.setAnswer(QString(), huge);
    HandlerState handlers;
    ServiceClient client(handlers);
    const qint64 before = PeakMiB();
    const QString error = ErrorOf([&] { client.proxy(portal.serviceUrl())->MailList(1, false); });
    QVERIFY2(error.startsWith(QStringLiteral("Response larger than %1 bytes - URL:").arg(MaxResponseBytes)),
             qPrintable(error));
    const qint64 growth = PeakMiB() - before;
    // The growth bound applies only where MemoryFiguresMeaningful holds; under 80 MiB shows the
    // 100 MiB body was not buffered whole.
    if (MemoryFiguresMeaningful)
        QVERIFY2(growth < 80, qPrintable(QStringLiteral("peak memory grew by %1 MiB").arg(growth)));

    portal.clearAnswers();
    QCOMPARE(client.proxy(portal.serviceUrl())->SetLives(1), 0);
}

void TestServiceClient::droppedConnection()
{
    FakePortal portal;
    PortalHttpResponse drop;
    drop.mode = PortalHttpResponse::Mode::Drop;
    // The drop is bound to MsgDel only.
    portal.setAnswer(QStringLiteral("MsgDel"), drop);
    HandlerState handlers;
    ServiceClient client(handlers);
    const QString error = ErrorOf([&] { client.proxy(portal.serviceUrl())->MsgDel(1, 2); });
    const QString tail =
        QStringLiteral(" - URL:%1 - SOAPAction:http://tempuri.org/popup/POPUPSV/MsgDel").arg(portal.serviceUrl());
    QVERIFY2(error.endsWith(tail) && error.size() > tail.size(), qPrintable(error));
}

void TestServiceClient::sessionEndCutsACallShort()
{
    FakePortal portal;
    PortalHttpResponse hang;
    hang.mode = PortalHttpResponse::Mode::Hang;
    portal.setAnswer(QString(), hang);
    HandlerState handlers;
    ServiceClient client(handlers); // with the full time-out: only the session's end can cut it short
    // Raised before the call starts, so the call must end on the session signal rather than wait
    // out the full time-out against the hanging portal.
    handlers.raiseSessionEnding();
    const QString error = ErrorOf([&] { client.proxy(portal.serviceUrl())->MsgBoard(1); });
    handlers.resumeWaits(); // the close sequence's away report may wait again
    QCOMPARE(error,
             QStringLiteral("Call aborted: the session is ending - URL:%1 - "
                            "SOAPAction:http://tempuri.org/popup/POPUPSV/MsgBoard")
                 .arg(portal.serviceUrl()));
    portal.clearAnswers();
    QCOMPARE(client.proxy(portal.serviceUrl())->SetLives(1), 0);
}

void TestServiceClient::requestGoesThroughTheEnvironmentsProxy()
{
    // The fake portal stands in for the proxy: it receives the whole address
    // (and, knowing no such page, says so).
    FakePortal portal;
    const QString url = QStringLiteral("http://portal.invalid:8080/korvel/ws/POPUPSV.asmx");
    // The .invalid host never resolves, so the call can reach anything only through the proxy;
    // no_proxy from initTestCase does not list it.
    qputenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(portal.port()).toLatin1());
    // The guard removes the variable when the slot returns, even on a failed comparison, so later
    // slots go direct.
    const auto unset = qScopeGuard([] { qunsetenv("http_proxy"); });
    HandlerState handlers;
    ServiceClient client(handlers);
    QCOMPARE(ErrorOf([&] { client.proxy(url)->SetLives(1001); }), QStringLiteral("Not Found (404) - '%1'").arg(url));
    QCOMPARE(portal.calls().size(), 1);
    // Through a proxy the request line carries the absolute URL, while Host keeps the target's
    // name and port.
    QCOMPARE(portal.calls()[0].http.target, url.toUtf8());
    QCOMPARE(portal.calls()[0].http.header("Host"), QByteArray("portal.invalid:8080"));
}

void TestServiceClient::brokenAnswers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    // An empty body and a truncated body give the same fixed parse message.
    QTest::newRow("empty 200") << QByteArray() << "SOAP 応答が不正";
    QTest::newRow("cut short") << PortalSoap::response(ServiceNamespace, QStringLiteral("MailList"),
                                                       QStringLiteral("<MailListResult>"))
                                      .left(200)
                               << "SOAP 応答が不正";
    // A well-formed response without the result element gives a message quoting the element
    // received, namespace included.
    QTest::newRow("missing result")
        << PortalSoap::response(ServiceNamespace, QStringLiteral("MailList"), QString())
        << "SOAP レスポンスパケットには result エレメントが必要ですが \"<MailListResponse "
           "xmlns=\"http://tempuri.org/popup/POPUPSV\"></MailListResponse>\" を受信しました";
}

void TestServiceClient::brokenAnswers()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    FakePortal portal;
    portal.setRawAnswer(QStringLiteral("MailList"), 200, "OK", body);
    HandlerState handlers;
    ServiceClient client(handlers);
    QCOMPARE(ErrorOf([&] { client.proxy(portal.serviceUrl())->MailList(1, false); }), error);
}

// A guiless main creates only a core application, enough for the network event loop these tests
// use.
QTEST_GUILESS_MAIN(TestServiceClient)
#include "tst_service_client.moc"
