// The main window's side of the service: the URL check and its boxes, the
// probe on the URL's own port, the credentials handed to the transport before
// every request, and the boxes for records that do not fit.
#include <QtTest>

#include <QLineEdit>
#include <QTcpServer>

#include "app/mainform.h"
#include "fakes/error_of.h"
#include "fakes/fake_desktop.h"
#include "fakes/fake_portal.h"
#include "fakes/fake_tray.h"
#include "fakes/loopback_proxy.h"
#include "fakes/main_form_probe.h"
#include "platform/version_data.h"
#include "service/portal_url.h"
#include "service/service_client.h"
#include "tray/image_list.h"
#include "tray/tray_icon.h"

namespace {
// Listens on a free port and closes it at once, leaving a port on which nothing listens.
quint16 DeadPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    const quint16 port = s.serverPort();
    s.close();
    return port;
}

// The main window on doubles, the tray's included, so balloons and pictures show.
struct Agent {
    // The tray double goes into the desktop before the form is built, so the form uses it from the
    // start.
    Agent()
    {
        Desktop desktop = fake.desktop();
        desktop.tray = &tray;
        form = std::make_unique<TMainForm>(desktop);
    }
    // Declared before form, so fake and tray are built before the form and destroyed after it.
    FakeDesktop fake;
    FakeTrayPlatform tray;
    std::unique_ptr<TMainForm> form;
};

// Box text expected for an empty URL, blanks only, or a scheme alone, as the urlCheck rows show.
const QString Url1 = QStringLiteral(
    "KorvelのURLが入力されていません。\nURLがわからない場合は管理者に問い合わせてください。");
// Box text expected when the scheme is missing or is not http or https.
const QString Url2 = QStringLiteral("KorvelのURLは\"http://"
                                    "\"で開始するようにしてください。\nURLがわからない場合は管理者に問い合わせてくださ"
                                    "い。\n例）http://portal.example.jp/korvel");
// Box text expected for a script extension such as .aspx or .ASP, or for a query.
const QString Url3 = QStringLiteral("KorvelのURLにはスクリプトやパラメタは指定できません。\nURLがわからない場合は管理者"
                                    "に問い合わせてください。\n例）http://portal.example.jp/korvel");
} // namespace

class TestPrepareConnection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void probeTarget_data();
    void probeTarget();
    void probeGoesWhereTheRequestsGo_data();
    void probeGoesWhereTheRequestsGo();
    void urlCheck_data();
    void urlCheck();
    void quietWhenAskedTo();
    void credentialsAreReadBeforeEveryRequest();
    void recordsThatDoNotFitShowTheFirstBoxOfAnAnswer();
};

void TestPrepareConnection::initTestCase()
{
    // Keeps the tests here off any proxy for local addresses; probeGoesWhereTheRequestsGo restores
    // this value when it is done.
    qputenv("no_proxy", "127.0.0.1,localhost");
}

void TestPrepareConnection::probeTarget_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("viaProxy");
    const QStringList none;
    // Without a port, the scheme gives the default: 80 for http, 443 for https.
    QTest::newRow("no port") << "http://host/folder" << none << "host" << 80 << false;
    QTest::newRow("no folder") << "http://host" << none << "host" << 80 << false;
    QTest::newRow("own port") << "http://host:8080/folder" << none << "host" << 8080 << false;
    // The scheme's case is ignored; the host keeps its case.
    QTest::newRow("capitals") << "HTTP://Host/Folder" << none << "Host" << 80 << false;
    QTest::newRow("https") << "https://host/folder" << none << "host" << 443 << false;
    QTest::newRow("https own port") << "HTTPS://host:8443" << none << "host" << 8443 << false;
    // The userinfo does not reach the target.
    QTest::newRow("credentials in the URL") << "http://u:p@host:81/f" << none << "host" << 81 << false;
    // The brackets around an IPv6 host are removed.
    QTest::newRow("IPv6") << "http://[::1]:8080/f" << none << "::1" << 8080 << false;
    QTest::newRow("empty port") << "http://host:/f" << none << "host" << 80 << false;
    // A port that is not a number or is above 65535 gives -1.
    QTest::newRow("port not a number") << "http://host:8o/f" << none << "host" << -1 << false;
    QTest::newRow("port too large") << "http://host:99999/f" << none << "host" << -1 << false;

    // Where a proxy applies, the requests go to it, and so does the probe.
    const QStringList proxies{"http_proxy=http://proxy.corp:3128", "https_proxy=http://tls-proxy.corp:8080"};
    // http_proxy applies to http URLs, and https_proxy to https URLs.
    QTest::newRow("http through its proxy") << "http://host/folder" << proxies << "proxy.corp" << 3128 << true;
    QTest::newRow("https through its proxy")
        << "https://host:8443/folder" << proxies << "tls-proxy.corp" << 8080 << true;
    // A proxy without a port gets 1080.
    QTest::newRow("proxy without a port")
        << "http://host/folder" << QStringList{"http_proxy=proxy.corp"} << "proxy.corp" << 1080 << true;
    // all_proxy applies when no proxy for the scheme is set, and socks5h is accepted.
    QTest::newRow("SOCKS proxy") << "https://host/folder" << QStringList{"all_proxy=socks5h://socks.corp:1081"}
                                 << "socks.corp" << 1081 << true;
    // no_proxy ".corp" matches host.corp as a suffix, so the probe goes direct.
    QTest::newRow("no_proxy names the portal")
        << "http://host.corp/folder" << (proxies + QStringList{"no_proxy=.corp"}) << "host.corp" << 80 << false;
    // A socks4 proxy is not used; the probe targets the portal itself.
    QTest::newRow("proxy the transport cannot speak: the portal, for the request to tell")
        << "http://host/folder" << QStringList{"http_proxy=socks4://proxy.corp:1080"} << "host" << 80 << false;
    // A broken port gives -1 even when proxies are set.
    QTest::newRow("broken URL stays broken") << "http://host:8o/f" << proxies << "host" << -1 << false;
}

void TestPrepareConnection::probeTarget()
{
    QFETCH(QString, url);
    QFETCH(QStringList, environment);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(bool, viaProxy);
    QHash<QByteArray, QByteArray> variables;
    // Each "NAME=value" splits at the first '=', so a value may contain '='.
    for (const QString& line : environment)
        variables.insert(line.section(u'=', 0, 0).toUtf8(), line.section(u'=', 1).toUtf8());
    // The getter stands in for the environment, so the rows never touch the process's variables;
    // an unlisted name yields an empty value.
    const ProbeTarget target = ProbeTargetOf(url, [&](const char* name) { return variables.value(QByteArray(name)); });
    QCOMPARE(target.host, host);
    QCOMPARE(target.port, port);
    QCOMPARE(target.viaProxy, viaProxy);
}

void TestPrepareConnection::probeGoesWhereTheRequestsGo_data()
{
    QTest::addColumn<bool>("proxyUp");
    QTest::addColumn<bool>("bypassed"); // no_proxy names the portal
    QTest::addColumn<bool>("reachable");
    // The portal itself cannot be reached directly, as on an office network.
    QTest::newRow("only the proxy reaches the portal") << true << false << true;
    QTest::newRow("proxy down") << false << false << false;
    QTest::newRow("no_proxy sends it past the proxy") << true << true << false;
}

void TestPrepareConnection::probeGoesWhereTheRequestsGo()
{
    QFETCH(bool, proxyUp);
    QFETCH(bool, bypassed);
    QFETCH(bool, reachable);
    FakePortal portal;
    // Every target maps to the portal, so the proxy is the only way to reach it.
    auto proxy = std::make_unique<LoopbackProxy>([&](const QByteArray&) { return portal.port(); });
    // The port is read before the proxy may be destroyed, so in "proxy down" http_proxy points at
    // a port where nothing listens.
    const quint16 proxyPort = proxy->port();
    if (!proxyUp)
        proxy.reset();
    const QByteArray noProxy = bypassed ? "127.0.0.1" : "";
    qputenv("http_proxy", "http://127.0.0.1:" + QByteArray::number(proxyPort));
    qputenv("no_proxy", noProxy);
    qputenv("NO_PROXY", noProxy);
    // Puts back the values initTestCase set, for the tests after this one.
    const auto restore = qScopeGuard([] {
        qunsetenv("http_proxy");
        qputenv("no_proxy", "127.0.0.1,localhost");
        qputenv("NO_PROXY", "127.0.0.1,localhost");
    });

    Agent agent;
    TMainForm& form = *agent.form;
    // Nothing listens on the URL's own port, so it can be reached only through the proxy.
    const QString url = QStringLiteral("http://127.0.0.1:%1/korvel").arg(DeadPort());
    MainFormProbe::controls(form).URLEdit->setText(url);
    QCOMPARE(form.PrepareConnection(true), reachable);
    // Called with true, an unreachable target shows one balloon.
    QCOMPARE(agent.tray.notifier.notices.size(), reachable ? 0 : 1);
    if (!reachable)
        return;
    // And the calls take the same way.
    QCOMPARE(form.OpenServiceProxy()->SetLives(1001), 0);
    // Exactly one request: the probe itself only connected.
    QCOMPARE(proxy->requests().size(), 1);
    // The proxy sees the absolute URL with the service path appended.
    QCOMPARE(proxy->requests()[0].target, (url + QStringLiteral("/ws/POPUPSV.asmx")).toUtf8());
    QCOMPARE(portal.calls().size(), 1);
}

void TestPrepareConnection::urlCheck_data()
{
    // %1: the fake portal's port, %2: a port nobody listens on.
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("box"); // text of the URL error box, empty for none
    QTest::addColumn<QString>("fieldAfter");
    QTest::addColumn<QString>("serviceUrl"); // empty: not set

    // When the check fails, the field keeps what was typed.
    QTest::newRow("only http://") << "http://" << false << Url1 << "http://"
                                  << "";
    QTest::newRow("only blanks") << "   " << false << Url1 << "   "
                                 << "";
    QTest::newRow("empty") << "" << false << Url1 << ""
                           << "";
    QTest::newRow("only https:// in capitals") << "HTTPS:// " << false << Url1 << "HTTPS:// "
                                               << "";
    QTest::newRow("no scheme") << "127.0.0.1:%1/korvel" << false << Url2 << "127.0.0.1:%1/korvel"
                               << "";
    QTest::newRow("other scheme") << "ftp://127.0.0.1/korvel" << false << Url2 << "ftp://127.0.0.1/korvel"
                                  << "";
    QTest::newRow(".aspx") << "http://127.0.0.1:%1/korvel/default.aspx" << false << Url3
                           << "http://127.0.0.1:%1/korvel/default.aspx"
                           << "";
    QTest::newRow(".ASP in capitals") << "http://host/x.ASP" << false << Url3 << "http://host/x.ASP"
                                      << "";
    QTest::newRow("question mark") << "http://127.0.0.1:%1/korvel?u=1" << false << Url3
                                   << "http://127.0.0.1:%1/korvel?u=1"
                                   << "";
    // On success, one trailing slash is dropped from the field and "/ws/POPUPSV.asmx" is appended
    // for the service URL; the scheme's case is kept.
    QTest::newRow("capitals and trailing slash") << "HTTP://127.0.0.1:%1/Korvel/" << true << ""
                                                 << "HTTP://127.0.0.1:%1/Korvel"
                                                 << "HTTP://127.0.0.1:%1/Korvel/ws/POPUPSV.asmx";
    // Only one slash is removed: "korvel//" becomes "korvel/", and the service URL gets a double
    // slash.
    QTest::newRow("only one slash removed") << "http://127.0.0.1:%1/korvel//" << true << ""
                                            << "http://127.0.0.1:%1/korvel/"
                                            << "http://127.0.0.1:%1/korvel//ws/POPUPSV.asmx";
    // Blanks before the trailing slash are trimmed as well.
    QTest::newRow("blank before the slash") << "http://127.0.0.1:%1/korvel /" << true << ""
                                            << "http://127.0.0.1:%1/korvel"
                                            << "http://127.0.0.1:%1/korvel/ws/POPUPSV.asmx";
    QTest::newRow("host without folder") << "http://127.0.0.1:%1" << true << ""
                                         << "http://127.0.0.1:%1"
                                         << "http://127.0.0.1:%1/ws/POPUPSV.asmx";
    QTest::newRow("https on its own port") << "https://127.0.0.1:%1/korvel" << true << ""
                                           << "https://127.0.0.1:%1/korvel"
                                           << "https://127.0.0.1:%1/korvel/ws/POPUPSV.asmx";
    // The URL passes the check and the service URL is set, but nothing listens there: false, with
    // no box and only the balloon.
    QTest::newRow("nobody listening") << "http://127.0.0.1:%2/korvel" << false << ""
                                      << "http://127.0.0.1:%2/korvel"
                                      << "http://127.0.0.1:%2/korvel/ws/POPUPSV.asmx";
    // Port 99999 also passes the check and sets the service URL; it fails only at the probe.
    QTest::newRow("impossible port") << "http://127.0.0.1:99999/korvel" << false << ""
                                     << "http://127.0.0.1:99999/korvel"
                                     << "http://127.0.0.1:99999/korvel/ws/POPUPSV.asmx";
}

void TestPrepareConnection::urlCheck()
{
    QFETCH(QString, url);
    QFETCH(bool, result);
    QFETCH(QString, box);
    QFETCH(QString, fieldAfter);
    QFETCH(QString, serviceUrl);
    FakePortal portal;
    const QString live = QString::number(portal.port());
    const QString dead = QString::number(DeadPort());
    // The markers are replaced as text, so rows without them, or with a literal port such as
    // 99999, stay as they are.
    auto fill = [&](QString s) { return s.replace(QLatin1String("%1"), live).replace(QLatin1String("%2"), dead); };

    Agent agent;
    FakeDesktop& fake = agent.fake;
    TMainForm& form = *agent.form;
    // Hidden first, so that isVisible() afterwards shows whether the check brought the window up.
    form.hide();
    // Drops any boxes from building the form.
    fake.dialogs.boxes.clear();
    MainFormProbe::controls(form).URLEdit->setText(fill(url));
    const TrayIcon::Picture pictureBefore = MainFormProbe::tray(form).CoolTrayIcon1()->picture();
    int balloonsWhileBoxOpen = -1;
    // Records how many balloons already existed when a box opened, to show that the balloon comes
    // only after the box.
    fake.dialogs.onBox = [&](const FakeDialogs::Box&) { balloonsWhileBoxOpen = agent.tray.notifier.notices.size(); };

    QCOMPARE(form.PrepareConnection(true), result);
    QCOMPARE(MainFormProbe::controls(form).URLEdit->text(), fill(fieldAfter));
    QCOMPARE(MainFormProbe::serviceClient(form)->endpoint().ServiceUrl, fill(serviceUrl));
    if (box.isEmpty()) {
        QVERIFY(fake.dialogs.boxes.isEmpty());
        QVERIFY(!form.isVisible());
    } else {
        QCOMPARE(fake.dialogs.boxes.size(), 1);
        QCOMPARE(fake.dialogs.boxes[0].title, QStringLiteral("URLエラー"));
        QCOMPARE(fake.dialogs.boxes[0].text, box);
        QCOMPARE(fake.dialogs.boxes[0].icon, MsgIcon::Error);
        QCOMPARE(fake.dialogs.boxes[0].buttons, MsgButtons::Ok);
        // The settings window comes up with the URL field ready for a correction.
        QVERIFY(form.isVisible());
        QCOMPARE(form.focusWidget(), MainFormProbe::controls(form).URLEdit);
    }
    // The probe only connects: the portal never sees a request.
    QVERIFY(portal.calls().isEmpty());

    if (result) {
        // On success the tray picture stays as it was.
        QCOMPARE(MainFormProbe::tray(form).CoolTrayIcon1()->picture().list, pictureBefore.list);
        QCOMPARE(MainFormProbe::tray(form).CoolTrayIcon1()->picture().index, pictureBefore.index);
        QVERIFY(agent.tray.notifier.notices.isEmpty());
    } else {
        // The cannot-connect picture, and the warning balloon after any box.
        QCOMPARE(MainFormProbe::tray(form).CoolTrayIcon1()->picture().list, MainFormProbe::tray(form).MenuImage());
        QCOMPARE(MainFormProbe::tray(form).CoolTrayIcon1()->picture().index, 11);
        // No balloon had been shown while the box was open.
        if (!box.isEmpty())
            QCOMPARE(balloonsWhileBoxOpen, 0);
        QCOMPARE(agent.tray.notifier.notices.size(), 1);
        const TrayIcon::Balloon balloon = MainFormProbe::tray(form).CoolTrayIcon1()->lastBalloon();
        QCOMPARE(balloon.title, form.windowTitle());
        QCOMPARE(balloon.text, QStringLiteral("サーバに接続できません"));
        QCOMPARE(balloon.icon, BalloonIcon::Warning);
        QCOMPARE(balloon.timeout, std::chrono::seconds(10));
    }
}

void TestPrepareConnection::quietWhenAskedTo()
{
    Agent agent;
    TMainForm& form = *agent.form;
    MainFormProbe::controls(form).URLEdit->setText(QStringLiteral("http://127.0.0.1:%1/korvel").arg(DeadPort()));
    // false is the quiet mode: with a dead port the picture still changes, but no balloon appears.
    QVERIFY(!form.PrepareConnection(false));
    QCOMPARE(MainFormProbe::tray(form).CoolTrayIcon1()->picture().index, 11);
    QVERIFY(agent.tray.notifier.notices.isEmpty());

    MainFormProbe::controls(form).URLEdit->setText(QStringLiteral("http://"));
    QVERIFY(!form.PrepareConnection(false));
    QCOMPARE(agent.fake.dialogs.boxes.size(), 1); // the URL box is shown all the same
    QVERIFY(agent.tray.notifier.notices.isEmpty());
}

void TestPrepareConnection::credentialsAreReadBeforeEveryRequest()
{
    // The portal accepts only these Basic credentials.
    PortalScenario s = FakePortal::DefaultScenario();
    s.basicAuthUser = QStringLiteral("webuser");
    s.basicAuthPassword = QStringLiteral("secret");
    FakePortal portal(s);
    FakeDesktop fake;
    TMainForm form(fake.desktop());
    MainFormProbe::controls(form).URLEdit->setText(portal.portalUrl());

    // Nothing registered yet: the default user with an empty password. The
    // check leaves nothing in clear; the request decrypts them for itself.
    const QString unauthorized = QStringLiteral("Unauthorized (401) - '%1'").arg(portal.serviceUrl());
    // The check succeeds even though the credentials are wrong, because the probe only connects.
    QVERIFY(form.PrepareConnection(true));
    // After the check the client's node holds no user name in clear.
    QCOMPARE(MainFormProbe::serviceClient(form)->HTTPWebNode().userName(), QString());
    QCOMPARE(ErrorOf([&] { form.OpenServiceProxy()->SetLives(1001); }), unauthorized);
    QCOMPARE(portal.calls().last().http.header("Authorization"), "Basic " + QByteArray("Administrator:").toBase64());

    // Settings are stored in the form's encrypted form, as the registered credentials would be.
    MainFormProbe::winAuth(form).WinAuthUsr = form.EncryptSetting(QStringLiteral("webuser"));
    MainFormProbe::winAuth(form).WinAuthPwd = form.EncryptSetting(QStringLiteral("wrong"));
    QVERIFY(form.PrepareConnection(false));
    QCOMPARE(ErrorOf([&] { form.OpenServiceProxy()->SetLives(1001); }), unauthorized);
    QCOMPARE(portal.calls().last().http.header("Authorization"), "Basic " + QByteArray("webuser:wrong").toBase64());
    // A proxy opened before the correction shows that the credentials are read when a request is
    // sent, not when the proxy is made.
    auto proxy = form.OpenServiceProxy();

    // Corrected in the dialog after the preparation: the next request uses it.
    MainFormProbe::winAuth(form).WinAuthPwd = form.EncryptSetting(QStringLiteral("secret"));
    // The same proxy object now sends the new password.
    QCOMPARE(proxy->SetLives(1001), 0);
    QCOMPARE(portal.calls().last().http.header("Authorization"), "Basic " + QByteArray("webuser:secret").toBase64());
}

void TestPrepareConnection::recordsThatDoNotFitShowTheFirstBoxOfAnAnswer()
{
    FakePortal portal;
    // A Login answer whose elements do not match TUserInfo; the box expected below names Email.
    portal.setResultXml(QStringLiteral("Login"),
                        QStringLiteral("<LoginResult><UniqID>7</UniqID><Name>n</Name><Contact/><Info>i</Info>"
                                       "<Extra>x</Extra></LoginResult>"));
    FakeDesktop fake;
    TMainForm form(fake.desktop());
    MainFormProbe::controls(form).URLEdit->setText(portal.portalUrl());
    QVERIFY(form.PrepareConnection(true));
    // Drops any boxes from the preparation.
    fake.dialogs.boxes.clear();
    QStringList seenWhileOpen;
    // Collects each box's text as it opens, to count the boxes across answers.
    fake.dialogs.onBox = [&](const FakeDialogs::Box& b) { seenWhileOpen << b.text; };

    const TUserInfo user = form.OpenServiceProxy()->Login(QStringLiteral("u"), QStringLiteral("p"));
    QCOMPARE(user.UniqID, 7); // reading went on after the box
    QCOMPARE(user.Info, QStringLiteral("i"));
    QCOMPARE(fake.dialogs.boxes.size(), 1);
    // The box title is the program's FileDescription version value.
    QCOMPARE(fake.dialogs.boxes[0].title, GetVersionValue(QStringLiteral("FileDescription")));
    QCOMPARE(fake.dialogs.boxes[0].icon, MsgIcon::Error);
    QCOMPARE(fake.dialogs.boxes[0].text, QStringLiteral("XMLデータ:TUserInfo<Email>の受け取りに失敗しました"));

    // Thousands of empty records: one box for the answer, every record read.
    QString empties;
    // 5000 empty records, each lacking an ID: one box for the whole answer, not one per record.
    for (int i = 0; i < 5000; ++i)
        empties += QStringLiteral("<TMailHeader/>");
    portal.setResultXml(QStringLiteral("MailList"),
                        QStringLiteral("<MailListResult>") + empties + QStringLiteral("</MailListResult>"));
    fake.dialogs.boxes.clear();
    const ArrayOfTMailHeader mails = form.OpenServiceProxy()->MailList(7, false);
    QCOMPARE(mails.size(), 5000);
    QCOMPARE(fake.dialogs.boxes.size(), 1);
    QCOMPARE(fake.dialogs.boxes[0].text, QStringLiteral("XMLデータ:TMailHeader<ID>の受け取りに失敗しました"));
    // The next answer may show its own first box.
    form.OpenServiceProxy()->MailList(7, false);
    QCOMPARE(fake.dialogs.boxes.size(), 2);
    // Three boxes in all: one for Login and one for each MailList answer.
    QCOMPARE(seenWhileOpen.size(), 3);
}

// A full application, since the form is a widget.
QTEST_MAIN(TestPrepareConnection)
#include "tst_prepare_connection.moc"
