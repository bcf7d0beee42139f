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
#include "fakes/countdown.h"
#include "fakes/main_form_probe.h"
#include "settings/file_name_edit.h"
#include "tray/image_list.h"

namespace {
// These are the two balloon texts compared below: News once for each poll that brings something
// new, Unreachable once for each outage.
const QString News = QStringLiteral("メッセージがあります");
const QString Unreachable = QStringLiteral("サーバに接続できません");

// Only the id varies between these mails, so distinct ids count as distinct mails and repeated ids
// as the same ones.
TMailHeader mail(const QString& id)
{
    return {id, 38000.5, QStringLiteral("sato"), QStringLiteral("subject")};
}

// A logged-in, present user; polling and schedule notices as given. The
// login's own poll has run; the portal's record starts empty after it.
struct PollFixture {
    // The agent logs in without auto-login, then the fixture sets the polling, schedule and sound
    // boxes and hides the form. Portal calls and tray notices are cleared last, so each test sees
    // only its own polls.
    explicit PollFixture(bool autoCheck = true, bool schedules = true,
                         PortalScenario scenario = FakePortal::DefaultScenario()) :
        agent(std::move(scenario))
    {
        agent.start(agent.settingsFor("yamada", "korvel", false));
        TMainForm& f = *agent.form;
        MainFormProbe::controls(f).TimerEnabler->setChecked(autoCheck);
        MainFormProbe::controls(f).SchedChk->setChecked(schedules);
        MainFormProbe::controls(f).SoundEnabler->setChecked(true);
        f.FormHide();
        agent.portal.clearCalls();
        agent.fake.tray.notifier.notices.clear();
    }
    TMainForm& form() { return *agent.form; }
    // The tray icon is reached through the probe, as are all form internals in these tests.
    TrayIcon& icon() { return *MainFormProbe::tray(*agent.form).CoolTrayIcon1(); }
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

// Each test drives Timer1Timer directly instead of waiting for the timer, so polls run
// synchronously and a failure surfaces as a thrown KorvelError.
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
    // With the default settings the poll timer is off after start.
    QVERIFY(!MainFormProbe::timer1(f)->isActive());
    MainFormProbe::controls(f).TimerSpin->setValue(15);
    MainFormProbe::controls(f).TimerEnabler->setChecked(true);
    QVERIFY(MainFormProbe::timer1(f)->isActive());
    // The interval is the spin value in minutes times 60000: 15 gives 900 000 ms, and 180 gives 10
    // 800 000.
    QCOMPARE(MainFormProbe::timer1(f)->interval(), 15 * 60000);
    // The timer box also enables or disables the interval spin and the POP3 box together with the
    // timer.
    QVERIFY(MainFormProbe::controls(f).TimerSpin->isEnabled() && MainFormProbe::controls(f).Pop3Checker->isEnabled());
    MainFormProbe::controls(f).TimerSpin->setValue(180);
    QCOMPARE(MainFormProbe::timer1(f)->interval(), 180 * 60000);
    MainFormProbe::controls(f).TimerEnabler->setChecked(false);
    QVERIFY(!MainFormProbe::timer1(f)->isActive());
    QVERIFY(!MainFormProbe::controls(f).TimerSpin->isEnabled() && !MainFormProbe::controls(f).Pop3Checker->isEnabled());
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
        MainFormProbe::userInfo(p.form()).UniqID = -1;
    p.form().SetPresenceMenu(present);
    const TrayIcon::Picture before = p.icon().picture();
    p.form().Timer1Timer();
    QVERIFY(p.agent.portal.calls().isEmpty()); // not even the probe's request
    // The icon keeps its picture and the timer stays armed, so a skipped tick leaves the schedule
    // running and the cycle free.
    QCOMPARE(p.icon().picture().list, before.list);
    QCOMPARE(p.icon().picture().index, before.index);
    QVERIFY(MainFormProbe::timer1(p.form())->isActive());
    QVERIFY(!MainFormProbe::pollBusy(p.form()));
}

void TestPolling::whatAPollAsks_data()
{
    QTest::addColumn<bool>("autoCheck");
    QTest::addColumn<bool>("pop3");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QString>("beforeMinute");
    // The first row keeps the default lead time of 00:10, which gives BeforeMinute 10.
    QTest::newRow("all four, defaults") << true << true << "00"
                                        << "10" << QStringList{"MailList", "MsgBoard", "ApprovalRequest", "Schedule"}
                                        << "10";
    // Polling off but schedules on gives only the Schedule step, and 01:30 becomes BeforeMinute
    // 90.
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
    // The timer is active only when the polling box is checked.
    QCOMPARE(MainFormProbe::timer1(p.form())->isActive(), autoCheck);
    MainFormProbe::controls(p.form()).Pop3Checker->setChecked(pop3);
    MainFormProbe::controls(p.form()).HourEdit->setText(hours);
    MainFormProbe::controls(p.form()).MinuteEdit->setText(minutes);
    p.form().Timer1Timer();
    QCOMPARE(p.agent.operations(), operations);
    const QList<PortalCall> calls = p.agent.portal.soapCalls();
    for (const PortalCall& call : calls) {
        // Every call carries the fixture user's UniqID, 1001. MailList also sends the POP3 box as
        // lowercase true or false.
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
    // One News balloon, as information with a 10 s timeout. The icon cycles the alarm image, the
    // sound timer runs, and both new mails are kept.
    QCOMPARE(p.balloons(), QStringList{News});
    QCOMPARE(p.agent.balloon().icon, BalloonIcon::Information);
    QCOMPARE(p.agent.balloon().timeout, std::chrono::seconds(10));
    QCOMPARE(p.icon().iconList(), MainFormProbe::tray(p.form()).AlarmImage());
    QVERIFY(p.icon().cycleIcons());
    QVERIFY(MainFormProbe::sound(p.form()).soundTimer().isActive()); // the alarm rings
    QCOMPARE(MainFormProbe::lists(p.form()).KeptMailList.size(), 2);
    QVERIFY(!MainFormProbe::pollBusy(p.form()));

    // The same two mails: nothing new. The alarm stops, the presence picture
    // is back and the server is probed again.
    p.agent.portal.clearCalls();
    p.form().Timer1Timer();
    // The notice list still holds only the first balloon, so a repeat of known mails adds none.
    QCOMPARE(p.balloons(), QStringList{News});
    QVERIFY(!p.icon().cycleIcons());
    QCOMPARE(p.icon().iconList(), MainFormProbe::tray(p.form()).NormalImage());
    QCOMPARE(p.icon().picture().list, MainFormProbe::tray(p.form()).MenuImage());
    // With nothing new the icon shows MenuImage at index 1, the same index a normal poll shows
    // after an outage below.
    QCOMPARE(p.icon().picture().index, 1);
    QVERIFY(!MainFormProbe::sound(p.form()).soundTimer().isActive());
}

void TestPolling::unreachableWarnsOnceARun()
{
    PollFixture p;
    const QString url = MainFormProbe::settings(p.form()).portalUrl;
    // An address where no server answers makes the server probe fail before any SOAP call. Every
    // tick shows index 11, yet only one balloon appears.
    MainFormProbe::controls(p.form()).URLEdit->setText(QStringLiteral("http://127.0.0.1:1/korvel"));
    for (int i = 0; i < 3; ++i) {
        p.form().Timer1Timer();
        QCOMPARE(p.icon().picture().list, MainFormProbe::tray(p.form()).MenuImage());
        QCOMPARE(p.icon().picture().index, 11);
        QVERIFY(!MainFormProbe::pollBusy(p.form()));
        QVERIFY(MainFormProbe::timer1(p.form())->isActive());
    }
    QCOMPARE(p.balloons(), QStringList{Unreachable});
    // The fake portal records no calls at all while the address is unreachable.
    QVERIFY(p.agent.portal.calls().isEmpty());

    // Back again: a normal poll; the next outage warns again.
    MainFormProbe::controls(p.form()).URLEdit->setText(url);
    p.form().Timer1Timer();
    // After the address is restored, all four operations run and the icon returns to index 1. This
    // reachable poll rearms the warning, so the next outage gives a second balloon.
    QCOMPARE(p.agent.operations().size(), 4);
    QCOMPARE(p.icon().picture().index, 1);
    MainFormProbe::controls(p.form()).URLEdit->setText(QStringLiteral("http://127.0.0.1:1/korvel"));
    p.form().Timer1Timer();
    QCOMPARE(p.balloons(), (QStringList{Unreachable, Unreachable}));
}

void TestPolling::failureAfterNewsStillAnnounces()
{
    PortalScenario scenario = FakePortal::DefaultScenario();
    scenario.mailRounds = {{}, {mail("m1")}};
    PollFixture p(true, true, scenario);
    // MsgBoard fails after MailList has already returned m1. The error propagates out of
    // Timer1Timer, but the poll's end still runs first.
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
    QCOMPARE(p.icon().iconList(), MainFormProbe::tray(p.form()).AlarmImage());
    QVERIFY(MainFormProbe::sound(p.form()).soundTimer().isActive());
    QVERIFY(!MainFormProbe::pollBusy(p.form()));
    QVERIFY(MainFormProbe::timer1(p.form())->isActive());
    QCOMPARE(MainFormProbe::lists(p.form()).KeptMailList.size(), 1);

    // A failure with nothing new announces nothing and stops the animation.
    p.agent.fake.tray.notifier.notices.clear();
    // The MsgBoard fault is still set, so this poll throws again.
    QVERIFY_THROWS_EXCEPTION(KorvelError, p.form().Timer1Timer());
    QVERIFY(p.balloons().isEmpty());
    QVERIFY(!p.icon().cycleIcons());
}

void TestPolling::leadTimeThatIsNoNumber()
{
    PollFixture p(false, true);
    // Clearing the input mask lets the hour field hold a non-digit.
    MainFormProbe::controls(p.form()).HourEdit->setInputMask(QString());
    MainFormProbe::controls(p.form()).HourEdit->setText(QStringLiteral("x"));
    // The lead time is read before any call, so nothing reaches the portal and the poll is not
    // left busy after the throw.
    QVERIFY_THROWS_EXCEPTION(KorvelError, p.form().Timer1Timer());
    QVERIFY(p.agent.operations().isEmpty());
    QVERIFY(!MainFormProbe::pollBusy(p.form()));
}

void TestPolling::fileAlarmHoldsThePollUntilAClick()
{
    PortalScenario scenario = FakePortal::DefaultScenario();
    scenario.approvalRounds = {{}, {{"a1", 38000.5, QStringLiteral("稟議"), false}}};
    PollFixture p(true, false, scenario);
    const QString wav = QStringLiteral("/sounds/bell.wav");
    // The fake player plays only the files listed in playable.
    p.agent.fake.soundPlayer.playable = {wav};
    MainFormProbe::controls(p.form()).FileSound->setChecked(true);
    MainFormProbe::controls(p.form()).SoundFileName->setFileName(wav);
    // A value of 60 here leads to a single alarm wait of 60000 ms.
    MainFormProbe::controls(p.form()).SoundTimerSpin->setValue(60);
    bool busyDuringAlarm = false;
    // onWait runs while Timer1Timer is still inside the poll. A tray click there is held, not
    // acted on, so no note opens yet.
    p.agent.fake.alarmWait.onWait = [&](int) {
        busyDuringAlarm = MainFormProbe::pollBusy(p.form());
        p.icon().click();                                   // the user's click at the tray while the alarm sounds
        QVERIFY(!MainFormProbe::notes(p.form()).ApproForm); // not inside the poll
    };
    p.form().Timer1Timer();
    QVERIFY(busyDuringAlarm);
    QCOMPARE(p.agent.fake.alarmWait.waits, QList<int>{60000});
    QVERIFY(p.agent.fake.alarmWait.woken); // the stop ended the wait at once
    QVERIFY(!p.agent.fake.soundPlayer.playing);
    QVERIFY(!MainFormProbe::pollBusy(p.form()));
    // As soon as the poll was over the click showed the news, as after a
    // pattern alarm.
    QVERIFY(MainFormProbe::notes(p.form()).ApproForm);
    QVERIFY(MainFormProbe::notes(p.form()).ApproForm->isVisible());
    QVERIFY(!p.icon().cycleIcons());
    QCOMPARE(p.icon().iconList(), MainFormProbe::tray(p.form()).NormalImage());
}

void TestPolling::loginPollLeavesTheTimerArmed()
{
    FakeAgent agent;
    // Passing true to settingsFor gives AUTOLOGIN=1, and the polling flag is inserted after it, so
    // the login itself starts polling.
    QByteArray settings = agent.settingsFor("yamada", "korvel", true);
    settings.replace("AUTOLOGIN=1", "AUTOLOGIN=1\nAUTOCHK=1");
    agent.start(settings);
    TMainForm& f = *agent.form;
    QVERIFY(f.IsLoggedIn());
    // This login's poll asks no Schedule step, and the timer is still armed when it is over.
    QCOMPARE(agent.operations(), (QStringList{"Login", "SetLives", "MailList", "MsgBoard", "ApprovalRequest"}));
    QCOMPARE(agent.balloon().text, QStringLiteral("自動ﾁｪｯｸﾓｰﾄﾞ\n在席中"));
    QVERIFY(MainFormProbe::timer1(f)->isActive());
}

void TestPolling::everyEndOfAPollRestartsTheCountdown()
{
    PollFixture p(true, true);
    QTimer& timer = *MainFormProbe::timer1(p.form());
    QVERIFY(timer.isActive());
    // The timer itself counts a whole interval from each poll's end.
    for (int i = 0; i < 3; ++i) {
        // The watch observes the timer across a single poll; restarted() confirms it began a fresh
        // full interval.
        CountdownWatch watch(timer);
        p.form().Timer1Timer();
        QVERIFY(watch.restarted());
    }
    // A failed poll too.
    p.agent.portal.setFault("MailList", "Database down");
    {
        CountdownWatch watch(timer);
        QVERIFY_THROWS_EXCEPTION(KorvelError, p.form().Timer1Timer());
        QVERIFY(watch.restarted());
    }
    // A stopped timer stays stopped.
    p.agent.portal.clearAnswers();
    // With the timer stopped, the end of a poll leaves it stopped.
    MainFormProbe::timer1(p.form())->stop();
    p.form().Timer1Timer();
    QVERIFY(!MainFormProbe::timer1(p.form())->isActive());
}

// Each kind whose answer is empty loses its note.

void TestPolling::emptyAnswersCloseTheirNotes()
{
    PortalScenario scenario = FakePortal::DefaultScenario();
    // The login's own poll answers the first round.
    scenario.mailRounds = {{}, {mail("m1")}, {}};
    // Every kind has something in its second round and nothing in its third; the login's poll took
    // the first round.
    scenario.scheduleRounds = {{}, {{1, 38000.5, 38000.6, 0, QStringLiteral("会議"), QString()}}, {}};
    scenario.messageRounds = {{}, {{7, 38000.5, QStringLiteral("佐藤"), QStringLiteral("掲示"), QString()}}, {}};
    scenario.approvalRounds = {{}, {{"a1", 38000.5, QStringLiteral("稟議"), false}}, {}};
    PollFixture p(true, true, scenario);
    p.form().Timer1Timer();
    // I1Click opens a note for each of the four kinds that now have content.
    p.form().I1Click();
    QVERIFY(MainFormProbe::notes(p.form()).MailForm && MainFormProbe::notes(p.form()).SchedForm
            && MainFormProbe::notes(p.form()).MsgForm && MainFormProbe::notes(p.form()).ApproForm);
    // In the third round every answer is empty, so each step closes its own kind's note.
    p.form().Timer1Timer();
    QVERIFY(!MainFormProbe::notes(p.form()).MailForm);
    QVERIFY(!MainFormProbe::notes(p.form()).SchedForm);
    QVERIFY(!MainFormProbe::notes(p.form()).MsgForm);
    QVERIFY(!MainFormProbe::notes(p.form()).ApproForm);
}

QTEST_MAIN(TestPolling)
#include "tst_polling.moc"
