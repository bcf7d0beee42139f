// Logging in at start and from the window, the status balloon, the presence
// display, and the away report at exit, against the fake portal.
#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

#include "fakes/fake_agent.h"
#include "fakes/main_form_probe.h"
#include "tray/image_list.h"

namespace {
// The presence item's captions, paired below with a present and an away user.
const QString Present = QStringLiteral("不在を通知(&B)");
const QString Away = QStringLiteral("在席を通知(&B)");
// The balloon text the tests expect when the server's URL cannot be reached.
const QString Unreachable = QStringLiteral("サーバに接続できません");
} // namespace

class TestLogin : public QObject {
    Q_OBJECT
private slots:
    void startupDecision_data();
    void startupDecision();
    void startUpWaitsForTheEventLoop();
    void passwordTrimmedUserAsTyped();
    void loginOutcomes_data();
    void loginOutcomes();
    void loginAnswerWithoutIdentifier();
    void loginThatCannotReachTheServer();
    void warnNotLoggedIn();
    void exitReport_data();
    void exitReport();
};

void TestLogin::startupDecision_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("autoLogin");
    QTest::addColumn<bool>("windowShown");
    QTest::addColumn<QStringList>("operations");
    // An empty user name shows the window even with auto login on; auto login off keeps it hidden;
    // only a full auto login asks the portal, with Login followed by SetLives.
    QTest::newRow("auto login, no user name") << "" << true << true << QStringList{};
    QTest::newRow("auto login off") << "yamada" << false << false << QStringList{};
    QTest::newRow("auto login") << "yamada" << true << false << QStringList{"Login", "SetLives"};
}

void TestLogin::startupDecision()
{
    QFETCH(QString, user);
    QFETCH(bool, autoLogin);
    QFETCH(bool, windowShown);
    QFETCH(QStringList, operations);
    FakeAgent agent;
    // settingsFor takes the user, the password and the auto-login flag, in that order.
    agent.start(agent.settingsFor(user, "korvel", autoLogin));
    QCOMPARE(agent.form->isVisible(), windowShown);
    QCOMPARE(agent.operations(), operations);
    // In every row the icon ends up enabled, whether or not a login ran.
    QVERIFY(MainFormProbe::tray(*agent.form).CoolTrayIcon1()->isEnabled()); // takes the mouse again at the end
    if (operations.isEmpty()) {
        QCOMPARE(MainFormProbe::tray(*agent.form).ZAI1()->text(), Away);
        QCOMPARE(agent.balloon().text, QString());
        QVERIFY(!agent.form->IsLoggedIn());
    } else {
        // 1001 is the identifier in the default scenario's login answer; the exit report sends it
        // as well.
        QCOMPARE(MainFormProbe::userInfo(*agent.form).UniqID, 1001);
    }
}

// The window and the tray icon are there when the constructor returns; the
// pause, the login and its first check come from the event loop, after the
// first paint, and not at all when the session ended meanwhile.
void TestLogin::startUpWaitsForTheEventLoop()
{
    // Each case uses a fresh agent, so the ended session of the second case cannot leak into the
    // first.
    for (const bool sessionEndsMeanwhile : {false, true}) {
        FakeAgent agent;
        // holdAfter makes the fake pause keep each request until runHeld, so the state right after
        // construction can be checked.
        agent.fake.pause.holdAfter = true;
        agent.start(agent.settingsFor("yamada", "korvel", true));
        QVERIFY(MainFormProbe::tray(*agent.form).CoolTrayIcon1()->iconVisible());
        QVERIFY(!MainFormProbe::tray(*agent.form).CoolTrayIcon1()->isEnabled()); // no clicks before the login
        QCOMPARE(agent.operations(), QStringList());
        QCOMPARE(agent.fake.pause.held.size(), 1);
        QCOMPARE(agent.fake.pause.held[0].milliseconds, 500);
        if (sessionEndsMeanwhile)
            agent.form->WMEndSession();
        agent.fake.pause.runHeld();
        if (sessionEndsMeanwhile) {
            QCOMPARE(agent.operations(), QStringList());
        } else {
            // Only the first two operations are compared, because the first check may add more
            // after them.
            QCOMPARE(agent.operations().mid(0, 2), (QStringList{"Login", "SetLives"}));
            QVERIFY(MainFormProbe::tray(*agent.form).CoolTrayIcon1()->isEnabled());
        }
    }
}

void TestLogin::passwordTrimmedUserAsTyped()
{
    FakeAgent agent;
    agent.start(agent.settingsFor("yamada", "korvel", false));
    // The trailing space on the user name is sent as typed, while the password's spaces are
    // trimmed before hashing, so the digest must equal that of "korvel".
    MainFormProbe::controls(*agent.form).UsrEdit->setText(QStringLiteral("yamada "));
    MainFormProbe::controls(*agent.form).PwdEdit->setText(QStringLiteral(" korvel  "));
    agent.form->FormHide();
    const PortalCall login = agent.portal.soapCalls().first();
    QCOMPARE(login.parameter(u"UserName"), QStringLiteral("yamada "));
    QCOMPARE(login.parameter(u"Password"), FakePortal::PasswordMd5("korvel"));
}

void TestLogin::loginOutcomes_data()
{
    QTest::addColumn<QString>("scriptedLogin");    // "": the scenario's own answer
    QTest::addColumn<QString>("scriptedSetLives"); // "fault" or a result code
    QTest::addColumn<bool>("polling");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("boxes"); // "title|text"
    QTest::addColumn<QString>("balloon");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("trayPicture"); // MenuImage index, -1: not a MenuImage picture

    // The refused row logs in with "wrong"; the scenario's refusal code -2 and its info text both
    // appear in the box.
    QTest::newRow("refused -2") << "refused"
                                << "0" << false << "korvel"
                                << QStringList{"ログイン|ログインに失敗しました。(-2)\n違います"} << "未ログイン"
                                << Away << -1;
    QTest::newRow("login fault") << "fault"
                                 << "0" << false << "korvel"
                                 << QStringList{"ログイン|ログインに失敗しました。\nServer down"} << "未ログイン"
                                 << Away << -1;
    // A successful login with SetLives answering 0 gives no box, a status balloon for the mode,
    // the present caption and MenuImage picture 1.
    QTest::newRow("present, manual") << ""
                                     << "0" << false << "korvel" << QStringList{} << "手動ﾁｪｯｸﾓｰﾄﾞ\n在席中" << Present
                                     << 1;
    QTest::newRow("present, automatic") << ""
                                        << "0" << true << "korvel" << QStringList{} << "自動ﾁｪｯｸﾓｰﾄﾞ\n在席中" << Present
                                        << 1;
    // A SetLives code of 3 leaves the user logged in but away, and reports the code in an error
    // box.
    QTest::newRow("SetLives 3") << ""
                                << "3" << true << "korvel" << QStringList{"在席通知|状態変更に失敗しました(3)"}
                                << "自動ﾁｪｯｸﾓｰﾄﾞ\n不在中" << Away << -1;
    QTest::newRow("SetLives fault") << ""
                                    << "fault" << false << "korvel"
                                    << QStringList{"在席通知|状態変更に失敗しました。\nBusy"} << "手動ﾁｪｯｸﾓｰﾄﾞ\n不在中"
                                    << Away << -1;
}

void TestLogin::loginOutcomes()
{
    QFETCH(QString, scriptedLogin);
    QFETCH(QString, scriptedSetLives);
    QFETCH(bool, polling);
    QFETCH(QString, password);
    QFETCH(QStringList, boxes);
    QFETCH(QString, balloon);
    QFETCH(QString, caption);
    QFETCH(int, trayPicture);

    PortalScenario scenario = FakePortal::DefaultScenario();
    scenario.refusedCode = -2;
    scenario.refusedInfo = QStringLiteral("違います");
    // "0" or "3" becomes the SetLives result; the "fault" row keeps the default result and sets a
    // fault instead.
    if (scriptedSetLives != "fault")
        scenario.setLivesResult = scriptedSetLives.toLongLong();
    FakeAgent agent(scenario);
    if (scriptedLogin == "fault")
        agent.portal.setFault("Login", "Server down");
    if (scriptedSetLives == "fault")
        agent.portal.setFault("SetLives", "Busy");
    agent.start(agent.settingsFor("yamada", scriptedLogin == "refused" ? "wrong" : password, false));
    // Automatic checking on: the login's own settings step starts Timer1.
    MainFormProbe::controls(*agent.form).TimerEnabler->setChecked(polling);

    agent.form->FormHide();

    QStringList shown;
    for (const auto& box : agent.fake.dialogs.boxes) {
        shown.append(box.title + "|" + box.text);
        // Every box in these rows carries the error icon.
        QCOMPARE(box.icon, MsgIcon::Error);
    }
    QCOMPARE(shown, boxes);
    QCOMPARE(agent.balloon().text, balloon);
    QCOMPARE(agent.balloon().icon, BalloonIcon::Information);
    QCOMPARE(agent.balloon().timeout, std::chrono::seconds(10));
    QCOMPARE(agent.balloon().title, QStringLiteral("Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ"));
    QCOMPARE(MainFormProbe::tray(*agent.form).ZAI1()->text(), caption);
    const auto picture = MainFormProbe::tray(*agent.form).CoolTrayIcon1()->picture();
    // -1 means only that the picture must come from some list other than MenuImage.
    if (trayPicture >= 0) {
        QCOMPARE(picture.list, MainFormProbe::tray(*agent.form).MenuImage());
        QCOMPARE(picture.index, trayPicture);
    } else {
        QVERIFY(picture.list != MainFormProbe::tray(*agent.form).MenuImage());
    }
    // Whether the user is logged in depends on the Login answer alone; a failing SetLives does not
    // undo the login.
    QCOMPARE(agent.form->IsLoggedIn(), scriptedLogin.isEmpty());
}

void TestLogin::loginAnswerWithoutIdentifier()
{
    FakeAgent agent;
    // The answer lacks the UniqID element, which gives two boxes: one for the missing element and
    // one for the login failing with -1 and the Info text "i". No SetLives follows.
    agent.portal.setResultXml("Login", "<LoginResult><Name>n</Name><Email/><Contact/><Info>i</Info></LoginResult>");
    agent.start(agent.settingsFor("yamada", "korvel", false));
    agent.form->FormHide();
    QCOMPARE(agent.fake.dialogs.boxes.size(), 2);
    QCOMPARE(agent.fake.dialogs.boxes[0].text, QStringLiteral("XMLデータ:TUserInfo<UniqID>の受け取りに失敗しました"));
    QCOMPARE(agent.fake.dialogs.boxes[1].text, QStringLiteral("ログインに失敗しました。(-1)\ni"));
    QVERIFY(!agent.form->IsLoggedIn());
    QCOMPARE(agent.operations(), QStringList{"Login"});
    QCOMPARE(agent.balloon().text, QStringLiteral("未ログイン"));
}

void TestLogin::loginThatCannotReachTheServer()
{
    FakeAgent agent;
    agent.start();
    // A loopback URL on port 1, where the test expects nothing to answer.
    MainFormProbe::controls(*agent.form).URLEdit->setText(QStringLiteral("http://127.0.0.1:1/korvel"));
    MainFormProbe::controls(*agent.form).UsrEdit->setText(QStringLiteral("yamada"));
    agent.form->FormHide();
    // A login that cannot connect leaves the identifier at -1, shows the unreachable balloon and
    // opens no box.
    QCOMPARE(MainFormProbe::userInfo(*agent.form).UniqID, -1);
    QCOMPARE(agent.balloon().text, Unreachable); // no status balloon after it
    QVERIFY(agent.fake.dialogs.boxes.isEmpty());

    // Empty fields are not reported at all.
    MainFormProbe::controls(*agent.form).UsrEdit->setText(QStringLiteral("   "));
    // The balloon is hidden first, so a blank user name is seen to bring nothing new.
    agent.form->HideBalloon();
    agent.form->FormHide();
    // No operation is recorded over the whole test, because neither attempt reached the fake
    // portal.
    QCOMPARE(agent.operations(), QStringList{});
}

void TestLogin::warnNotLoggedIn()
{
    FakeAgent agent;
    agent.start();
    // The warning is a two-line balloon with the error icon.
    agent.form->WarnNotLoggedIn();
    QCOMPARE(agent.balloon().text,
             QStringLiteral("ログインされていません\n設定画面でKorvelサーバへの接続を確認してください"));
    QCOMPARE(agent.balloon().icon, BalloonIcon::Error);
}

void TestLogin::exitReport_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QString>("balloon");
    // An away user exits without NotLives; a present user sends it; with the server down nothing
    // is recorded and the unreachable balloon is shown.
    QTest::newRow("away") << false << true << QStringList{} << "";
    QTest::newRow("present") << true << true << QStringList{"NotLives"} << "";
    QTest::newRow("present, server down") << true << false << QStringList{} << Unreachable;
}

void TestLogin::exitReport()
{
    QFETCH(bool, present);
    QFETCH(bool, serverUp);
    QFETCH(QStringList, operations);
    QFETCH(QString, balloon);
    FakeAgent agent;
    agent.start(agent.settingsFor("yamada", "korvel", true));
    QVERIFY(agent.form->IsLoggedIn());
    // Sets the presence state that END1Click reports from.
    agent.form->SetPresenceMenu(present);
    // Clears the login's calls and hides its balloon, so the checks see only what the exit does;
    // rows with an empty balloon skip that check.
    agent.portal.clearCalls();
    agent.form->HideBalloon();
    if (!serverUp)
        MainFormProbe::controls(*agent.form).URLEdit->setText(QStringLiteral("http://127.0.0.1:1/korvel"));

    agent.form->END1Click();

    QVERIFY(agent.form->closed());
    QCOMPARE(agent.operations(), operations);
    if (!operations.isEmpty()) {
        const PortalCall call = agent.portal.soapCalls().first();
        // NotLives carries the login's identifier, and a single space for both Comment and
        // ComeBack.
        QCOMPARE(call.parameter(u"UniqID"), QStringLiteral("1001"));
        QCOMPARE(call.parameter(u"Comment"), QStringLiteral(" "));
        QCOMPARE(call.parameter(u"ComeBack"), QStringLiteral(" "));
    }
    if (!balloon.isEmpty())
        QCOMPARE(agent.balloon().text, balloon);
    // The settings are saved even when the away report could not be sent.
    QVERIFY(agent.settingsFile().contains("AUTOLOGIN=1"));
    // The saved file also holds the sound section alongside the auto-login key.
    QVERIFY(agent.settingsFile().contains("[SOUND]"));
}

// QTEST_MAIN supplies main() for this test class; the moc include is needed because the Q_OBJECT
// class is defined in this .cpp.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
