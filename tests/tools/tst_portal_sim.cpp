// The stand-in portal for demos: its scenario file, its web pages, and the
// program itself answering the agent's client on 127.0.0.1.
#include <QtTest>

#include <QFile>
#include <QProcess>

#include "fakes/fake_portal.h"
#include "platform/handler_state.h"
#include "service/service_client.h"

namespace {
// Builds a bare HTTP/1.1 GET with no headers and no body. PostForm starts from it, so both kinds
// of request share the same version and target handling.
PortalHttpRequest Get(const QByteArray& target)
{
    PortalHttpRequest r;
    r.method = "GET";
    r.target = target;
    r.version = "HTTP/1.1";
    return r;
}

// Turns a GET into a form POST by changing the method, adding the urlencoded Content-Type header
// and setting the body as given. The form is not encoded here, so callers pass it already
// urlencoded.
PortalHttpRequest PostForm(const QByteArray& target, const QByteArray& form)
{
    PortalHttpRequest r = Get(target);
    r.method = "POST";
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")));
    r.body = form;
    return r;
}

// Returns the value of the first header whose name matches without regard to case, in header
// order. A missing header yields an empty array, so a comparison against it fails instead of
// crashing.
QByteArray HeaderOf(const PortalHttpResponse& r, const QByteArray& name)
{
    for (const auto& [key, value] : r.headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}
} // namespace

class TestPortalSim : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sampleScenarioReads();
    void badScenarios_data();
    void badScenarios();
    void loginPages();
    void basicAuthCoversThePagesToo();
    void programAnswersTheClient();
    void programRefusesOtherAddresses();
};

// Runs once before all the tests. It keeps loopback addresses out of any proxy taken from the
// environment, so the client in programAnswersTheClient talks to the local simulator directly.
void TestPortalSim::initTestCase()
{
    qputenv("no_proxy", "127.0.0.1,localhost");
}

void TestPortalSim::sampleScenarioReads()
{
    // PORTAL_SIM_SAMPLE is a path given as a macro. It is the same scenario file that
    // programAnswersTheClient passes to the simulator program.
    QFile file(QStringLiteral(PORTAL_SIM_SAMPLE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A fixed clock makes the scenario's relative times resolve to exact values. For example, the
    // first schedule item must start 10 minutes after 09:00.
    const QDateTime now(QDate(2024, 5, 1), QTime(9, 0));
    QString error;
    // On failure ParsePortalScenario returns an empty result and fills error, which QVERIFY2 then
    // prints.
    const auto s = ParsePortalScenario(file.readAll(), now, &error);
    QVERIFY2(s, qPrintable(error));
    QCOMPARE(s->folder, QStringLiteral("/korvel"));
    QCOMPARE(s->users.size(), 2);
    QCOMPARE(s->users[0].passwordMd5, FakePortal::PasswordMd5(QStringLiteral("korvel")));
    QVERIFY(!s->appointmentRegResult);
    QCOMPARE(s->mailRounds.size(), 3);
    QCOMPARE(s->mailRounds[2].size(), 2);
    // Schedule times are compared as day counts, the unit PortalDayCount produces, so the
    // 10-minute offset is added as 600 seconds before the conversion.
    QCOMPARE(s->scheduleRounds[0][0].StartTime, PortalDayCount(now.addSecs(10 * 60)));
    QCOMPARE(s->approvalRounds[2][1].SubMode, true);
    // 2024-05-01 09:00 is day 45413 and 0.375 of a day.
    QCOMPARE(PortalDayCount(now), 45413.375);
}

void TestPortalSim::badScenarios_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");
    // An empty expected error lets any non-empty message pass, so the JSON parser's own wording is
    // not pinned.
    QTest::newRow("not JSON") << QByteArray("{users: []") << "";
    QTest::newRow("not an object") << QByteArray("[]") << "a JSON object is expected";
    QTest::newRow("user without a name") << QByteArray(R"({"users":[{"uniqId":1}]})")
                                         << "users: every user needs a name and a uniqId >= 0";
    QTest::newRow("bad time") << QByteArray(R"({"mail":[[{"id":"m","recvTime":"tomorrow"}]]})")
                              << "mail[0]: not a time: tomorrow";
    // Each entry of mail is one poll round and must itself be a list. A bare object in its place
    // is rejected, and the message names the round's index.
    QTest::newRow("polls not lists") << QByteArray(R"({"mail":[{"id":"m"}]})")
                                     << "mail[0]: a list of items is expected";
}

void TestPortalSim::badScenarios()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    QString got;
    // A bad scenario must both return nothing and explain why. The clock value plays no part in
    // these rejections.
    QVERIFY(!ParsePortalScenario(json, QDateTime::currentDateTime(), &got));
    QVERIFY(!got.isEmpty());
    if (!error.isEmpty())
        QCOMPARE(got, error);
}

void TestPortalSim::loginPages()
{
    // PortalService is exercised in-process here: requests go straight to handle without any
    // socket.
    PortalService portal(FakePortal::DefaultScenario());
    const PortalHttpResponse page = portal.handle(Get("/korvel/com/frm/com_disp_login.aspx"));
    QCOMPARE(page.status, 200);
    QVERIFY(page.body.contains("<form"));
    QVERIFY(page.body.contains("name=\"txt_userid\""));
    QVERIFY(page.body.contains("name=\"txt_pass\""));

    // A wrong password gets the login page again with status 200 and an error text, not a redirect
    // and not a 401.
    const PortalHttpResponse wrong = portal.handle(
        PostForm("/korvel/com/frm/com_disp_login.aspx", "txt_userid=yamada&txt_pass=nope"));
    QCOMPARE(wrong.status, 200);
    QVERIFY(wrong.body.contains(QStringLiteral("ユーザIDまたはパスワードが違います").toUtf8()));

    const PortalHttpResponse right = portal.handle(
        PostForm("/korvel/com/frm/com_disp_login.aspx", "txt_userid=yamada&txt_pass=korvel"));
    // A correct login redirects to the home page inside the scenario's folder and sets a session
    // cookie.
    QCOMPARE(right.status, 302);
    QCOMPARE(HeaderOf(right, "Location"), QByteArray("/korvel/index.aspx"));
    PortalHttpRequest home = Get("/korvel/index.aspx");
    // Only the name=value part before the first ';' of Set-Cookie is sent back. With that cookie
    // the home page greets the logged-in user by name.
    home.headers.append(qMakePair(QByteArray("Cookie"), HeaderOf(right, "Set-Cookie").split(';').front()));
    QVERIFY(portal.handle(home).body.contains(QStringLiteral("ようこそ 山田 太郎 さん").toUtf8()));

    // Unknown pages inside the folder and any path outside the folder both give 404.
    QCOMPARE(portal.handle(Get("/korvel/nothing.aspx")).status, 404);
    QCOMPARE(portal.handle(Get("/other/index.aspx")).status, 404);
}

void TestPortalSim::basicAuthCoversThePagesToo()
{
    // Basic auth is added on top of the default scenario. Every page, not only the login page,
    // then demands it.
    PortalScenario s = FakePortal::DefaultScenario();
    s.basicAuthUser = QStringLiteral("web");
    s.basicAuthPassword = QStringLiteral("pw");
    PortalService portal(s);
    const PortalHttpResponse challenge = portal.handle(Get("/korvel/index.aspx"));
    QCOMPARE(challenge.status, 401);
    QCOMPARE(HeaderOf(challenge, "WWW-Authenticate"), QByteArray("Basic realm=\"Korvel\""));
    PortalHttpRequest withAuth = Get("/korvel/index.aspx");
    // The credentials are the base64 of "user:password". With them the same page answers 200
    // instead of 401.
    withAuth.headers.append(qMakePair(QByteArray("Authorization"), "Basic " + QByteArray("web:pw").toBase64()));
    QCOMPARE(portal.handle(withAuth).status, 200);
}

void TestPortalSim::programAnswersTheClient()
{
    // Starts the real simulator binary. Its first line on stdout carries its URL, and the test
    // reads that line to learn which port it picked.
    QProcess sim;
    sim.start(QStringLiteral(PORTAL_SIM_EXE),
              {QStringLiteral("--scenario"), QStringLiteral(PORTAL_SIM_SAMPLE), QStringLiteral("--quiet")});
    QVERIFY(sim.waitForStarted(10'000));
    QVERIFY(sim.waitForReadyRead(10'000));
    const QString line = QString::fromUtf8(sim.readLine()).trimmed();
    QVERIFY2(line.startsWith(QStringLiteral("Portal URL: http://127.0.0.1:"))
                 && line.endsWith(QStringLiteral("/korvel")),
             qPrintable(line));
    const QString serviceUrl = line.mid(12) + QStringLiteral("/ws/POPUPSV.asmx");

    const HandlerState handlers;
    ServiceClient client(handlers);
    auto proxy = client.proxy(serviceUrl);
    // Login sends the MD5 of the password, the same form as passwordMd5 in the scenario's users.
    const TUserInfo user = proxy->Login(QStringLiteral("yamada"), FakePortal::PasswordMd5(QStringLiteral("korvel")));
    QCOMPARE(user.UniqID, 1001);
    QCOMPARE(user.Name, QStringLiteral("山田 太郎"));
    // Mail rounds are served one per poll. The first MailList call gets an empty round, and the
    // second call gets a single item.
    QVERIFY(proxy->MailList(1001, false).isEmpty());
    QCOMPARE(proxy->MailList(1001, false).size(), 1); // the next poll brings news

    // terminate asks the process to stop, and waitForFinished confirms it went within 10 seconds.
    sim.terminate();
    QVERIFY(sim.waitForFinished(10'000));
}

void TestPortalSim::programRefusesOtherAddresses()
{
    QProcess sim;
    // Any address other than loopback is refused at startup, before anything is served. The
    // program exits with code 2 and gives its reason on stderr.
    sim.start(QStringLiteral(PORTAL_SIM_EXE), {QStringLiteral("--address"), QStringLiteral("0.0.0.0")});
    QVERIFY(sim.waitForFinished(10'000));
    QCOMPARE(sim.exitCode(), 2);
    QVERIFY(sim.readAllStandardError().contains("is not a loopback address"));
}

QTEST_GUILESS_MAIN(TestPortalSim)
#include "tst_portal_sim.moc"
