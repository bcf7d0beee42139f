// The polling cycle against the fake portal: what a poll asks, what it
// announces, how it fails, and how it leaves the timer.
#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include "core/korvel_error.h"
#include "fakes/fake_agent.h"
#include "settings/file_name_edit.h"
#include "tray/image_list.h"

namespace {
const QString News = QStringLiteral("メッセージがあります");
const QString Unreachable = QStringLiteral("サーバに接続できません");

TMailHeader mail(const QString& id)
{
    return {id, 38000.5, QStringLiteral("sato"), QStringLiteral("subject")};
}

// A logged-in, present user; polling and schedule notices as given. The
// login's own poll has run; the portal's record starts empty after it.
struct PollFixture {
    explicit PollFixture(bool autoCheck = true, bool schedules = true,
                         PortalScenario scenario = FakePortal::DefaultScenario()) :
        agent(std::move(scenario))
    {
        agent.start(agent.settingsFor("yamada", "korvel", false));
        TMainForm& f = *agent.form;
        f.Controls.TimerEnabler->setChecked(autoCheck);
        f.Controls.SchedChk->setChecked(schedules);
        f.Controls.SoundEnabler->setChecked(true);
        f.FormHide();
        agent.portal.clearCalls();
        agent.fake.tray.notifier.notices.clear();
    }
    TMainForm& form() { return *agent.form; }
    TrayIcon& icon() { return *agent.form->Tray.CoolTrayIcon1; }
    QStringList balloons() const
    {
        QStringList texts;
        for (const auto& n : agent.fake.tray.notifier.notices)
            texts.append(n.text);
        return texts;
    }
    FakeAgent agent;
};
} // namespace

class TestPolling : public QObject {
    Q_OBJECT
private slots:
    void timerFollowsTheSettings();
    void skippedWithoutLoginOrPresence_data();
    void skippedWithoutLoginOrPresence();
    void whatAPollAsks_data();
    void whatAPollAsks();
    void newsThenTheSameAgain();
    void unreachableWarnsOnceARun();
    void failureAfterNewsStillAnnounces();
    void leadTimeThatIsNoNumber();
    void fileAlarmHoldsThePollUntilAClick();
    void loginPollLeavesTheTimerArmed();
    void everyEndOfAPollRestartsTheCountdown();
    void emptyAnswersCloseTheirNotes();
};

void TestPolling::timerFollowsTheSettings()
{
    FakeAgent agent;
    agent.start();
    TMainForm& f = *agent.form;
    QVERIFY(!f.Timer1->isActive());
    f.Controls.TimerSpin->setValue(15);
    f.Controls.TimerEnabler->setChecked(true);
    QVERIFY(f.Timer1->isActive());
    QCOMPARE(f.Timer1->interval(), 15 * 60000);
    QVERIFY(f.Controls.TimerSpin->isEnabled() && f.Controls.Pop3Checker->isEnabled());
    f.Controls.TimerSpin->setValue(180);
    QCOMPARE(f.Timer1->interval(), 180 * 60000);
    f.Controls.TimerEnabler->setChecked(false);
    QVERIFY(!f.Timer1->isActive());
    QVERIFY(!f.Controls.TimerSpin->isEnabled() && !f.Controls.Pop3Checker->isEnabled());
}

void TestPolling::skippedWithoutLoginOrPresence_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<bool>("present");
    QTest::newRow("not logged in") << false << true;
    QTest::newRow("away") << true << false;
}

void TestPolling::skippedWithoutLoginOrPresence()
{
    QFETCH(bool, loggedIn);
    QFETCH(bool, present);
    PollFixture p;
    if (!loggedIn)
        p.form().UserInfo.UniqID = -1;
    p.form().SetPresenceMenu(present);
    const TrayIcon::Picture before = p.icon().picture();
    p.form().Timer1Timer();
    QVERIFY(p.agent.portal.calls().isEmpty()); // not even the probe's request
    QCOMPARE(p.icon().picture().list, before.list);
    QCOMPARE(p.icon().picture().index, before.index);
    QVERIFY(p.form().Timer1->isActive());
    QVERIFY(!p.form().PollBusy);
}

void TestPolling::whatAPollAsks_data()
{
    QTest::addColumn<bool>("autoCheck");
    QTest::addColumn<bool>("pop3");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QString>("beforeMinute");
    QTest::newRow("all four, defaults") << true << true << "00"
                                        << "10" << QStringList{"MailList", "MsgBoard", "ApprovalRequest", "Schedule"}
                                        << "10";
    QTest::newRow("schedules only, 01:30") << false << false << "01"
                                           << "30" << QStringList{"Schedule"} << "90";
}

void TestPolling::whatAPollAsks()
{
    QFETCH(bool, autoCheck);
    QFETCH(bool, pop3);
    QFETCH(QString, hours);
    QFETCH(QString, minutes);
    QFETCH(QStringList, operations);
    QFETCH(QString, beforeMinute);
    PollFixture p(autoCheck, true);
    QCOMPARE(p.form().Timer1->isActive(), autoCheck);
    p.form().Controls.Pop3Checker->setChecked(pop3);
    p.form().Controls.HourEdit->setText(hours);
    p.form().Controls.MinuteEdit->setText(minutes);
    p.form().Timer1Timer();
    QCOMPARE(p.agent.operations(), operations);
    const QList<PortalCall> calls = p.agent.portal.soapCalls();
    for (const PortalCall& call : calls) {
        QCOMPARE(call.parameter(u"UniqID"), QStringLiteral("1001"));
        if (call.operation == "MailList")
            QCOMPARE(call.parameter(u"Pop3Chk"), QString::fromLatin1(pop3 ? "true" : "false"));
        if (call.operation == "Schedule")
            QCOMPARE(call.parameter(u"BeforeMinute"), beforeMinute);
    }
}

void TestPolling::newsThenTheSameAgain()
{
    PortalScenario scenario = FakePortal::DefaultScenario();
    scenario.mailRounds = {{}, {mail("m1"), mail("m2")}}; // the login's poll gets the first
    PollFixture p(true, true, scenario);
    p.form().Timer1Timer();
    QCOMPARE(p.balloons(), QStringList{News});
    QCOMPARE(p.agent.balloon().icon, BalloonIcon::Information);
    QCOMPARE(p.agent.balloon().timeout, std::chrono::seconds(10));
    QCOMPARE(p.icon().iconList(), p.form().Tray.AlarmImage);
    QVERIFY(p.icon().cycleIcons());
    QVERIFY(p.form().Sound.SoundTimer.isActive()); // the alarm rings
    QCOMPARE(p.form().Lists.KeptMailList.size(), 2);
    QVERIFY(!p.form().PollBusy);

    // The same two mails: nothing new. The alarm stops, the presence picture
    // is back and the server is probed again.
    p.agent.portal.clearCalls();
    p.form().Timer1Timer();
    QCOMPARE(p.balloons(), QStringList{News});
    QVERIFY(!p.icon().cycleIcons());
    QCOMPARE(p.icon().iconList(), p.form().Tray.NormalImage);
    QCOMPARE(p.icon().picture().list, p.form().Tray.MenuImage);
    QCOMPARE(p.icon().picture().index, 1);
    QVERIFY(!p.form().Sound.SoundTimer.isActive());
}

void TestPolling::unreachableWarnsOnceARun()
{
    PollFixture p;
    const QString url = p.form().Controls.portalUrl();
    p.form().Controls.URLEdit->setText(QStringLiteral("http://127.0.0.1:1/korvel"));
    for (int i = 0; i < 3; ++i) {
        p.form().Timer1Timer();
        QCOMPARE(p.icon().picture().list, p.form().Tray.MenuImage);
        QCOMPARE(p.icon().picture().index, 11);
        QVERIFY(!p.form().PollBusy);
        QVERIFY(p.form().Timer1->isActive());
    }
    QCOMPARE(p.balloons(), QStringList{Unreachable});
    QVERIFY(p.agent.portal.calls().isEmpty());

    // Back again: a normal poll; the next outage warns again.
    p.form().Controls.URLEdit->setText(url);
    p.form().Timer1Timer();
    QCOMPARE(p.agent.operations().size(), 4);
    QCOMPARE(p.icon().picture().index, 1);
    p.form().Controls.URLEdit->setText(QStringLiteral("http://127.0.0.1:1/korvel"));
    p.form().Timer1Timer();
    QCOMPARE(p.balloons(), (QStringList{Unreachable, Unreachable}));
}

void TestPolling::failureAfterNewsStillAnnounces()
{
    PortalScenario scenario = FakePortal::DefaultScenario();
    scenario.mailRounds = {{}, {mail("m1")}};
    PollFixture p(true, true, scenario);
    p.agent.portal.setFault("MsgBoard", "Database down");
    try {
        p.form().Timer1Timer();
        QFAIL("the error must reach the caller");
    } catch (const KorvelError& error) {
        QVERIFY(error.message().contains("Database down"));
    }
    QCOMPARE(p.agent.operations(), (QStringList{"MailList", "MsgBoard"}));
    // The mail merged before the failure is announced, once.
    QCOMPARE(p.balloons(), QStringList{News});
    QCOMPARE(p.icon().iconList(), p.form().Tray.AlarmImage);
    QVERIFY(p.form().Sound.SoundTimer.isActive());
    QVERIFY(!p.form().PollBusy);
    QVERIFY(p.form().Timer1->isActive());
    QCOMPARE(p.form().Lists.KeptMailList.size(), 1);

    // A failure with nothing new announces nothing and stops the animation.
    p.agent.fake.tray.notifier.notices.clear();
    QVERIFY_THROWS_EXCEPTION(KorvelError, p.form().Timer1Timer());
    QVERIFY(p.balloons().isEmpty());
    QVERIFY(!p.icon().cycleIcons());
}

void TestPolling::leadTimeThatIsNoNumber()
{
    PollFixture p(false, true);
    p.form().Controls.HourEdit->setInputMask(QString());
    p.form().Controls.HourEdit->setText(QStringLiteral("x"));
    QVERIFY_THROWS_EXCEPTION(KorvelError, p.form().Timer1Timer());
    QVERIFY(p.agent.operations().isEmpty());
    QVERIFY(!p.form().PollBusy);
}

void TestPolling::fileAlarmHoldsThePollUntilAClick()
{
    PortalScenario scenario = FakePortal::DefaultScenario();
    scenario.approvalRounds = {{}, {{"a1", 38000.5, QStringLiteral("稟議"), false}}};
    PollFixture p(true, false, scenario);
    const QString wav = QStringLiteral("/sounds/bell.wav");
    p.agent.fake.soundPlayer.playable = {wav};
    p.form().Controls.FileSound->setChecked(true);
    p.form().Controls.SoundFileName->setFileName(wav);
    p.form().Controls.SoundTimerSpin->setValue(60);
    bool busyDuringAlarm = false;
    p.agent.fake.alarmWait.onWait = [&](int) {
        busyDuringAlarm = p.form().PollBusy;
        p.icon().click();                   // the user's click at the tray while the alarm sounds
        QVERIFY(!p.form().Notes.ApproForm); // not inside the poll
    };
    p.form().Timer1Timer();
    QVERIFY(busyDuringAlarm);
    QCOMPARE(p.agent.fake.alarmWait.waits, QList<int>{60000});
    QVERIFY(p.agent.fake.alarmWait.woken); // the stop ended the wait at once
    QVERIFY(!p.agent.fake.soundPlayer.playing);
    QVERIFY(!p.form().PollBusy);
    // As soon as the poll was over the click showed the news, as after a
    // pattern alarm.
    QVERIFY(p.form().Notes.ApproForm);
    QVERIFY(p.form().Notes.ApproForm->isVisible());
    QVERIFY(!p.icon().cycleIcons());
    QCOMPARE(p.icon().iconList(), p.form().Tray.NormalImage);
}

void TestPolling::loginPollLeavesTheTimerArmed()
{
    FakeAgent agent;
    QByteArray settings = agent.settingsFor("yamada", "korvel", true);
    settings.replace("AUTOLOGIN=1", "AUTOLOGIN=1\nAUTOCHK=1");
    agent.start(settings);
    TMainForm& f = *agent.form;
    QVERIFY(f.IsLoggedIn());
    QCOMPARE(agent.operations(), (QStringList{"Login", "SetLives", "MailList", "MsgBoard", "ApprovalRequest"}));
    QCOMPARE(agent.balloon().text, QStringLiteral("自動ﾁｪｯｸﾓｰﾄﾞ\n在席中"));
    QVERIFY(f.Timer1->isActive());
    // Re-armed as the poll ended: a whole interval to go.
    QCOMPARE(f.PollRearms, 1);
}

void TestPolling::everyEndOfAPollRestartsTheCountdown()
{
    PollFixture p(true, true);
    QVERIFY(p.form().Timer1->isActive());
    const int before = p.form().PollRearms;
    p.form().Timer1Timer();
    QCOMPARE(p.form().PollRearms, before + 1);
    // A failed poll too.
    p.agent.portal.setFault("MailList", "Database down");
    QVERIFY_THROWS_EXCEPTION(KorvelError, p.form().Timer1Timer());
    QCOMPARE(p.form().PollRearms, before + 2);
    // A stopped timer stays stopped.
    p.agent.portal.clearAnswers();
    p.form().Timer1->stop();
    p.form().Timer1Timer();
    QVERIFY(!p.form().Timer1->isActive());
    QCOMPARE(p.form().PollRearms, before + 2);
}

// Each kind whose answer is empty loses its note.

void TestPolling::emptyAnswersCloseTheirNotes()
{
    PortalScenario scenario = FakePortal::DefaultScenario();
    // The login's own poll answers the first round.
    scenario.mailRounds = {{}, {mail("m1")}, {}};
    scenario.scheduleRounds = {{}, {{1, 38000.5, 38000.6, 0, QStringLiteral("会議"), QString()}}, {}};
    scenario.messageRounds = {{}, {{7, 38000.5, QStringLiteral("佐藤"), QStringLiteral("掲示"), QString()}}, {}};
    scenario.approvalRounds = {{}, {{"a1", 38000.5, QStringLiteral("稟議"), false}}, {}};
    PollFixture p(true, true, scenario);
    p.form().Timer1Timer();
    p.form().I1Click();
    QVERIFY(p.form().Notes.MailForm && p.form().Notes.SchedForm && p.form().Notes.MsgForm && p.form().Notes.ApproForm);
    p.form().Timer1Timer();
    QVERIFY(!p.form().Notes.MailForm);
    QVERIFY(!p.form().Notes.SchedForm);
    QVERIFY(!p.form().Notes.MsgForm);
    QVERIFY(!p.form().Notes.ApproForm);
}

QTEST_MAIN(TestPolling)
#include "tst_polling.moc"
