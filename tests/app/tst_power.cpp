// Suspend, resume and low battery against the fake portal, through the power
// notices the desktop sends.
#include <QtTest>

#include <QCheckBox>

#include "fakes/main_form_probe.h"
#include "presence_agent.h"

// Each slot builds its own FakeAgent, so portal calls, pauses and balloons never carry over from
// one case to the next.
class TestPower : public QObject {
    Q_OBJECT
private slots:
    void suspendThenResumeWhilePresent();
    void batteryLow();
    void awayNoticesWithoutALoginSendNothing_data();
    void awayNoticesWithoutALoginSendNothing();
    void awayByTheUserSendsNothing();
    void resumeWithTheServerStillDown();
    void failedReturnGoesToTheErrorReport();
};

void TestPower::suspendThenResumeWhilePresent()
{
    FakeAgent agent;
    StartLoggedIn(agent);
    // Suspend while present reports away with a single space in both Comment and ComeBack and puts
    // tray picture 5 up. The presence item's caption stays on present because the user did not
    // choose this away.
    agent.fake.power.send(PowerNotice::Suspend);
    QCOMPARE(agent.operations(), QStringList{"NotLives"});
    const PortalCall away = agent.portal.soapCalls().first();
    QCOMPARE(away.parameter(u"Comment"), QStringLiteral(" "));
    QCOMPARE(away.parameter(u"ComeBack"), QStringLiteral(" "));
    QCOMPARE(MenuPictureOnTray(agent), 5);
    QCOMPARE(MainFormProbe::tray(*agent.form).ZAI1()->text(), PresentCaption);
    QVERIFY(agent.fake.tray.notifier.notices.isEmpty()); // no balloon on the way down

    // Clearing the recorded calls here means soapCalls and operations below hold only what the
    // resume sends.
    agent.portal.clearCalls();
    // Automatic checking on, so that the return's poll shows in what the
    // portal is asked.
    MainFormProbe::controls(*agent.form).TimerEnabler->setChecked(true);
    agent.fake.power.send(PowerNotice::Resume);
    // Resume waits one pause of 5000 before it reaches the portal. It then sends SetLives followed
    // by the three polls that the checked timer adds, and shows only the automatic-mode status
    // balloon.
    QCOMPARE(agent.fake.pause.pauses, QList<int>{5000});
    QCOMPARE(agent.operations(), (QStringList{"SetLives", "MailList", "MsgBoard", "ApprovalRequest"}));
    QCOMPARE(MenuPictureOnTray(agent), 1);
    QCOMPARE(BalloonTexts(agent), QStringList{"自動ﾁｪｯｸﾓｰﾄﾞ\n在席中"});
}

void TestPower::batteryLow()
{
    FakeAgent agent;
    StartLoggedIn(agent);
    // Low battery takes the same away path as suspend and the handler still returns 1. Comment
    // carries the fixed battery text, while ComeBack stays a single space.
    QCOMPARE(agent.form->WMPowerBroadcast(PowerNotice::BatteryLow), 1);
    QCOMPARE(agent.operations(), QStringList{"NotLives"});
    QCOMPARE(agent.portal.soapCalls().first().parameter(u"Comment"), QStringLiteral("バッテリー切れ"));
    QCOMPARE(agent.portal.soapCalls().first().parameter(u"ComeBack"), QStringLiteral(" "));
}

// The two notices that report away share the checks below through these rows.
void TestPower::awayNoticesWithoutALoginSendNothing_data()
{
    QTest::addColumn<PowerNotice>("notice");
    QTest::newRow("suspend") << PowerNotice::Suspend;
    QTest::newRow("battery low") << PowerNotice::BatteryLow;
}

void TestPower::awayNoticesWithoutALoginSendNothing()
{
    QFETCH(PowerNotice, notice);
    FakeAgent agent;
    StartLoggedIn(agent);
    // Setting UniqID to -3 after the login makes the form count as logged out without changing
    // anything else. The notice then must neither call the portal, nor pause, nor show a balloon.
    MainFormProbe::userInfo(*agent.form).UniqID = -3; // logged out
    QCOMPARE(agent.form->WMPowerBroadcast(notice), 1);
    QCOMPARE(agent.operations(), QStringList{});
    QVERIFY(agent.fake.pause.pauses.isEmpty());
    QVERIFY(agent.fake.tray.notifier.notices.isEmpty());
}

void TestPower::awayByTheUserSendsNothing()
{
    FakeAgent agent;
    StartLoggedIn(agent);
    // With the user away by choice, neither suspend nor resume calls the portal. The only balloon
    // recorded is the manual-mode away status.
    agent.form->SetPresenceMenu(false);
    agent.form->WMPowerBroadcast(PowerNotice::Suspend);
    agent.form->WMPowerBroadcast(PowerNotice::Resume);
    QCOMPARE(agent.operations(), QStringList{});
    QCOMPARE(BalloonTexts(agent), QStringList{"手動ﾁｪｯｸﾓｰﾄﾞ\n不在中"});
}

void TestPower::resumeWithTheServerStillDown()
{
    FakeAgent agent;
    StartLoggedIn(agent);
    // Port 1 on the loopback address gives a portal that cannot be reached. Resume then ends with
    // the Unreachable balloon and picture 11, and no operation is sent.
    MainFormProbe::controls(*agent.form).URLEdit->setText(QStringLiteral("http://127.0.0.1:1/korvel"));
    QCOMPARE(agent.form->WMPowerBroadcast(PowerNotice::Resume), 1);
    QCOMPARE(BalloonTexts(agent), QStringList{Unreachable});
    QCOMPARE(MenuPictureOnTray(agent), 11);
    QCOMPARE(agent.operations(), QStringList{});
}

void TestPower::failedReturnGoesToTheErrorReport()
{
    FakeAgent agent;
    StartLoggedIn(agent);
    // SetLives answers with a fault carrying "Busy". The broadcast still returns 1, so the notice
    // counts as handled even though the return failed.
    agent.portal.setFault("SetLives", "Busy");
    QCOMPARE(agent.form->WMPowerBroadcast(PowerNotice::Resume), 1);
    // Told once the notice has been answered, not inside its step.
    QVERIFY(agent.fake.dialogs.boxes.isEmpty());
    // Running the event loop delivers the error box that was held back. Exactly one box must
    // appear, and its text must include the fault string.
    QCoreApplication::processEvents();
    QCOMPARE(agent.fake.dialogs.boxes.size(), 1);
    QVERIFY(agent.fake.dialogs.boxes.first().text.contains("Busy"));
    QVERIFY(agent.fake.tray.notifier.notices.isEmpty()); // no status balloon after a failed return
}

QTEST_MAIN(TestPower)
#include "tst_power.moc"
