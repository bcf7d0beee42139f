// Idle detection with a driven pointer and driven checks against the fake
// portal: the away once per idle period, the return, and what the limit does.
#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

#include "fakes/main_form_probe.h"
#include "presence_agent.h"

class TestIdle : public QObject {
    Q_OBJECT
private slots:
    void awayOnceAtThe200thQuietCheck();
    void returnOnceAtTheFirstMovement();
    void keyboardCountsWhereTheIdleTimeIsKnown_data();
    void keyboardCountsWhereTheIdleTimeIsKnown();
    void inputWhileTheChecksWereHeldCounts();
    void quietPresentUserIsAskedOnlyWhenItCounts();
    void inputAmongUnaskedChecksIsPlaced_data();
    void inputAmongUnaskedChecksIsPlaced();
    void notLoggedInEveryCheckIsActivity();
    void awayByTheUserIsNeverUndone();
    void powerAwayIsNotUndoneByMovement();
    void offAndOnRestartsTheCount();
    void typedZeroThenLeavingTheField();
    void awayOutcomes_data();
    void awayOutcomes();
    void returnOutcomes_data();
    void returnOutcomes();
    void unreachableKeepsTheState();
    void desktopThatSeesNothingNeverGoesAway();
    void sightLostLaterIsNotAnnounced();
};

namespace {
const QByteArray IdleOn = "IDLECHK=1\n";
const QByteArray TenMinutes = "[IDLECHK]\nTIMER=10\n";

void Ticks(FakeAgent& agent, int n)
{
    for (int i = 0; i < n; ++i)
        agent.form->ActiveChkTimerTimer();
}

void Move(FakeAgent& agent)
{
    agent.fake.activity.pointer = *agent.fake.activity.pointer + QPoint(1, 0);
    agent.form->ActiveChkTimerTimer();
}
} // namespace

void TestIdle::awayOnceAtThe200thQuietCheck()
{
    FakeAgent agent;
    StartLoggedIn(agent, IdleOn, TenMinutes);
    QVERIFY(MainFormProbe::activeChkTimer(*agent.form)->isActive());
    QCOMPARE(MainFormProbe::activeChkTimer(*agent.form)->interval(), 3000); // 200 quiet checks make the 10 minutes
    Ticks(agent, 199);
    QCOMPARE(agent.operations(), QStringList{});
    Ticks(agent, 1);
    QCOMPARE(agent.operations(), QStringList{"NotLives"});
    const PortalCall call = agent.portal.soapCalls().first();
    QCOMPARE(call.parameter(u"Comment"), QStringLiteral("退席中"));
    QCOMPARE(call.parameter(u"ComeBack"), QStringLiteral("未定"));
    QCOMPARE(MenuPictureOnTray(agent), 5);
    QCOMPARE(MainFormProbe::tray(*agent.form).ZAI1()->text(), PresentCaption);
    QVERIFY(MainFormProbe::idle(*agent.form).AutoAway());
    const auto notice = agent.fake.tray.notifier.notices.last();
    QCOMPARE(notice.text, QStringLiteral("アイドル時間が10分を超えましたので、自動的に不在状態になりました。"));
    QCOMPARE(notice.icon, BalloonIcon::Information);
    QCOMPARE(notice.timeoutMs, 30000);

    // The rest of the idle period is silent.
    Ticks(agent, 300);
    QCOMPARE(agent.operations(), QStringList{"NotLives"});
    QCOMPARE(agent.fake.tray.notifier.notices.size(), 1);
    QVERIFY(MainFormProbe::activeChkTimer(*agent.form)->isActive()); // attached again after every check
}

void TestIdle::returnOnceAtTheFirstMovement()
{
    FakeAgent agent;
    StartLoggedIn(agent, IdleOn, TenMinutes);
    Ticks(agent, 200);
    agent.portal.clearCalls();
    agent.fake.tray.notifier.notices.clear();
    // Automatic checking on, so that the return's poll shows in what the
    // portal is asked.
    MainFormProbe::controls(*agent.form).TimerEnabler->setChecked(true);
    const QStringList returnAndPoll{"SetLives", "MailList", "MsgBoard", "ApprovalRequest"};

    Move(agent);
    QCOMPARE(agent.operations(), returnAndPoll);
    QCOMPARE(MenuPictureOnTray(agent), 1);
    QVERIFY(!MainFormProbe::idle(*agent.form).AutoAway());
    QCOMPARE(MainFormProbe::idle(*agent.form).IdleTime(), 0.0);
    QCOMPARE(BalloonTexts(agent), QStringList{"自動ﾁｪｯｸﾓｰﾄﾞ\n在席中"});

    Move(agent);
    Move(agent);
    QCOMPARE(agent.operations(), returnAndPoll);
}

void TestIdle::keyboardCountsWhereTheIdleTimeIsKnown_data()
{
    QTest::addColumn<qint64>("idleMs");
    QTest::addColumn<QStringList>("operations");
    QTest::newRow("typing") << qint64(1200) << QStringList{};
    QTest::newRow("no input") << qint64(3600000) << QStringList{"NotLives"};
}

void TestIdle::keyboardCountsWhereTheIdleTimeIsKnown()
{
    QFETCH(qint64, idleMs);
    QFETCH(QStringList, operations);
    FakeAgent agent;
    StartLoggedIn(agent, IdleOn, TenMinutes);
    agent.fake.activity.idleMs = idleMs; // the pointer stands still throughout
    const int looksBefore = agent.fake.activity.looks;
    Ticks(agent, 250);
    QCOMPARE(agent.operations(), operations);
    // The idle time already counts the pointer: one question per check.
    QCOMPARE(agent.fake.activity.looks, looksBefore);
}

void TestIdle::inputWhileTheChecksWereHeldCounts()
{
    FakeAgent agent;
    StartLoggedIn(agent, IdleOn, TenMinutes);
    Ticks(agent, 199); // one quiet check short of the limit
    // The next check comes 10 s late (another command's pause held it); the
    // last key was 8 s ago, after the check before it.
    agent.fake.clock.now += 10000;
    agent.fake.activity.idleMs = 8000;
    Ticks(agent, 1);
    QCOMPARE(agent.operations(), QStringList{});
    QCOMPARE(MainFormProbe::idle(*agent.form).IdleTime(), 0.0);
}

namespace {
// Checks 3 s apart on the fake clock, each seeing the idle time the desktop
// would give then: since the last input, or none once the source has gone.
struct TimedChecks {
    FakeAgent& agent;
    qint64 lastInputMs;
    int done = 0;
    int sourceGoneAt = 0; // 0: it keeps answering

    explicit TimedChecks(FakeAgent& agent) : agent(agent), lastInputMs(agent.fake.clock.now - 3600000) {}
    void check()
    {
        ++done;
        agent.fake.clock.now += 3000;
        if (sourceGoneAt && done >= sourceGoneAt)
            agent.fake.activity.idleMs.reset();
        else
            agent.fake.activity.idleMs = agent.fake.clock.now - lastInputMs;
        agent.form->ActiveChkTimerTimer();
    }
    // Input half-way between this check and the next.
    void input() { lastInputMs = agent.fake.clock.now + 1500; }
};
} // namespace

void TestIdle::quietPresentUserIsAskedOnlyWhenItCounts()
{
    FakeAgent agent;
    StartLoggedIn(agent, IdleOn, TenMinutes);
    TimedChecks checks(agent);
    const int before = agent.fake.activity.idleQuestions;
    checks.check();
    QCOMPARE(agent.fake.activity.idleQuestions, before + 1);
    // Nothing the checks in between could decide depends on the answer.
    for (int i = 2; i < 200; ++i)
        checks.check();
    QCOMPARE(agent.fake.activity.idleQuestions, before + 1);
    QCOMPARE(agent.operations(), QStringList{});
    checks.check();
    QCOMPARE(agent.fake.activity.idleQuestions, before + 2);
    QCOMPARE(agent.operations(), QStringList{"NotLives"});
    // While the away waits for the user's return, every check asks.
    for (int i = 0; i < 5; ++i)
        checks.check();
    QCOMPARE(agent.fake.activity.idleQuestions, before + 7);
    QCOMPARE(agent.fake.activity.looks, 0); // the pointer is never read
}

void TestIdle::inputAmongUnaskedChecksIsPlaced_data()
{
    QTest::addColumn<int>("inputAfter"); // 0: none
    QTest::addColumn<int>("sourceGoneAt");
    QTest::addColumn<int>("awayAt");
    QTest::addColumn<int>("questions"); // up to and including the away
    // Asked at every check, input between checks k and k+1 makes check k+1
    // activity and check k+201 the 200th quiet one.
    QTest::newRow("no input") << 0 << 0 << 200 << 2;
    QTest::newRow("right after the first answer") << 1 << 0 << 202 << 3;
    QTest::newRow("half-way") << 100 << 0 << 301 << 3;
    QTest::newRow("before the last unasked check") << 198 << 0 << 399 << 3;
    QTest::newRow("after the last unasked check") << 199 << 0 << 400 << 3;
    // Without the idle time the unasked checks cannot be placed: the count
    // starts over with the pointer, read at every check.
    QTest::newRow("idle time gone meanwhile") << 0 << 150 << 399 << 201;
}

void TestIdle::inputAmongUnaskedChecksIsPlaced()
{
    QFETCH(int, inputAfter);
    QFETCH(int, sourceGoneAt);
    QFETCH(int, awayAt);
    QFETCH(int, questions);
    FakeAgent agent;
    StartLoggedIn(agent, IdleOn, TenMinutes);
    TimedChecks checks(agent);
    checks.sourceGoneAt = sourceGoneAt;
    const int before = agent.fake.activity.idleQuestions;
    while (checks.done < awayAt - 1) {
        checks.check();
        if (checks.done == inputAfter)
            checks.input();
    }
    QCOMPARE(agent.operations(), QStringList{});
    checks.check();
    QCOMPARE(agent.operations(), QStringList{"NotLives"});
    QCOMPARE(agent.fake.activity.idleQuestions - before, questions);
}

void TestIdle::notLoggedInEveryCheckIsActivity()
{
    FakeAgent agent;
    agent.start(agent.settingsFor("yamada", "korvel", false) + IdleOn + TenMinutes);
    Ticks(agent, 300);
    QCOMPARE(agent.operations(), QStringList{});
    QCOMPARE(MainFormProbe::idle(*agent.form).IdleTime(), 0.0);
    QVERIFY(!MainFormProbe::idle(*agent.form).AutoAway());
}

void TestIdle::awayByTheUserIsNeverUndone()
{
    FakeAgent agent;
    StartLoggedIn(agent, IdleOn, TenMinutes);
    agent.form->SetPresenceMenu(false);
    Ticks(agent, 200);
    QVERIFY(MainFormProbe::idle(*agent.form).AutoAway());
    Move(agent);
    QVERIFY(!MainFormProbe::idle(*agent.form).AutoAway());
    QCOMPARE(agent.operations(), QStringList{});
    QCOMPARE(MainFormProbe::tray(*agent.form).ZAI1()->text(), AwayCaption);
}

void TestIdle::powerAwayIsNotUndoneByMovement()
{
    FakeAgent agent;
    StartLoggedIn(agent, IdleOn, TenMinutes);
    agent.form->WMPowerBroadcast(PowerNotice::BatteryLow);
    QCOMPARE(agent.operations(), QStringList{"NotLives"});
    Move(agent);
    Move(agent);
    QCOMPARE(agent.operations(), QStringList{"NotLives"});
    QCOMPARE(MenuPictureOnTray(agent), 5);
}

void TestIdle::offAndOnRestartsTheCount()
{
    FakeAgent agent;
    StartLoggedIn(agent, IdleOn, TenMinutes);
    Ticks(agent, 150);
    MainFormProbe::controls(*agent.form).IdleCheck->setChecked(false);
    QVERIFY(!MainFormProbe::activeChkTimer(*agent.form)->isActive());
    QVERIFY(!MainFormProbe::controls(*agent.form).IdleMinute->isEnabled());
    MainFormProbe::controls(*agent.form).IdleCheck->setChecked(true);
    QVERIFY(MainFormProbe::activeChkTimer(*agent.form)->isActive());
    QCOMPARE(MainFormProbe::idle(*agent.form).IdleTime(), 0.0);
    Ticks(agent, 199);
    QCOMPARE(agent.operations(), QStringList{});
    Ticks(agent, 1);
    QCOMPARE(agent.operations(), QStringList{"NotLives"});
}

void TestIdle::typedZeroThenLeavingTheField()
{
    FakeAgent agent;
    StartLoggedIn(agent, IdleOn, TenMinutes);
    QSpinBox* field = MainFormProbe::controls(*agent.form).IdleMinute;
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(field, &in);
    QVERIFY(!MainFormProbe::activeChkTimer(*agent.form)->isActive());
    QTest::keyClick(field->findChild<QLineEdit*>(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field->findChild<QLineEdit*>(), QStringLiteral("0"));
    QCOMPARE(field->text(), QStringLiteral("0"));
    QCOMPARE(MainFormProbe::idle(*agent.form).IdleLimit(), 0.0);

    Ticks(agent, 1);
    QCOMPARE(agent.operations(), QStringList{"NotLives"});
    QCOMPARE(BalloonTexts(agent).last(),
             QStringLiteral("アイドル時間が0分を超えましたので、自動的に不在状態になりました。"));

    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(field, &out);
    QCOMPARE(field->value(), 5);
    QCOMPARE(MainFormProbe::idle(*agent.form).IdleLimit(), 5.0 / 1440);
    QCOMPARE(MainFormProbe::idle(*agent.form).IdleTime(), 0.0);
    QVERIFY(MainFormProbe::activeChkTimer(*agent.form)->isActive());

    field->stepUp(); // the arrows
    QCOMPARE(MainFormProbe::idle(*agent.form).IdleLimit(), 6.0 / 1440);
}

void TestIdle::awayOutcomes_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("balloon");
    QTest::addColumn<BalloonIcon>("icon");
    QTest::addColumn<int>("picture");
    QTest::newRow("refused") << "7"
                             << "アイドル時間が10分を超えましたので、不在状態に変更しようとして失敗しました(7)"
                             << BalloonIcon::Warning << 1;
    QTest::newRow("fault") << "fault"
                           << "アイドル時間が10分を超えましたので、不在状態に変更しようとして失敗しました\nBusy"
                           << BalloonIcon::Error << 1;
}

void TestIdle::awayOutcomes()
{
    QFETCH(QString, answer);
    QFETCH(QString, balloon);
    QFETCH(BalloonIcon, icon);
    QFETCH(int, picture);
    FakeAgent agent;
    StartLoggedIn(agent, IdleOn, TenMinutes);
    if (answer == "fault")
        agent.portal.setFault("NotLives", "Busy");
    else
        agent.portal.editScenario([&](PortalScenario& s) { s.notLivesResult = answer.toLongLong(); });
    Ticks(agent, 200);
    const auto notice = agent.fake.tray.notifier.notices.last();
    QCOMPARE(notice.text, balloon);
    QCOMPARE(notice.icon, icon);
    QCOMPARE(notice.timeoutMs, 30000);
    QCOMPARE(MenuPictureOnTray(agent), picture);
    QVERIFY(MainFormProbe::idle(*agent.form).AutoAway()); // not tried again in this idle period
    Ticks(agent, 10);
    QCOMPARE(agent.operations(), QStringList{"NotLives"});
}

void TestIdle::returnOutcomes_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("balloon");
    QTest::addColumn<BalloonIcon>("icon");
    QTest::newRow("refused") << "3"
                             << "在席通知に失敗しました(3)" << BalloonIcon::Warning;
    QTest::newRow("fault") << "fault"
                           << "Busy" << BalloonIcon::Error;
}

void TestIdle::returnOutcomes()
{
    QFETCH(QString, answer);
    QFETCH(QString, balloon);
    QFETCH(BalloonIcon, icon);
    FakeAgent agent;
    StartLoggedIn(agent, IdleOn, TenMinutes);
    Ticks(agent, 200);
    if (answer == "fault")
        agent.portal.setFault("SetLives", "Busy");
    else
        agent.portal.editScenario([&](PortalScenario& s) { s.setLivesResult = answer.toLongLong(); });
    MainFormProbe::controls(*agent.form).TimerEnabler->setChecked(true); // the poll shows in what the portal is asked
    agent.fake.tray.notifier.notices.clear();
    agent.portal.clearCalls();
    Move(agent);
    const auto notices = agent.fake.tray.notifier.notices;
    QCOMPARE(notices.size(), 2);
    QCOMPARE(notices.first().text, balloon);
    QCOMPARE(notices.first().icon, icon);
    QCOMPARE(notices.last().text, QStringLiteral("自動ﾁｪｯｸﾓｰﾄﾞ\n在席中")); // the caption never changed
    QVERIFY(agent.operations().contains(QStringLiteral("MailList")));      // the return polled all the same
    QVERIFY(!MainFormProbe::idle(*agent.form).AutoAway());
}

void TestIdle::unreachableKeepsTheState()
{
    FakeAgent agent;
    StartLoggedIn(agent, IdleOn, TenMinutes);
    MainFormProbe::controls(*agent.form).URLEdit->setText(QStringLiteral("http://127.0.0.1:1/korvel"));
    Ticks(agent, 200);
    QVERIFY(!MainFormProbe::idle(*agent.form).AutoAway()); // the next quiet check tries again
    QCOMPARE(BalloonTexts(agent).last(), Unreachable);
    MainFormProbe::controls(*agent.form).URLEdit->setText(agent.portal.portalUrl());
    Ticks(agent, 1);
    QCOMPARE(agent.operations(), QStringList{"NotLives"});
    QVERIFY(MainFormProbe::idle(*agent.form).AutoAway());

    MainFormProbe::controls(*agent.form).URLEdit->setText(QStringLiteral("http://127.0.0.1:1/korvel"));
    Move(agent);
    QVERIFY(MainFormProbe::idle(*agent.form).AutoAway()); // the next movement tries again
    MainFormProbe::controls(*agent.form).URLEdit->setText(agent.portal.portalUrl());
    Move(agent);
    QCOMPARE(agent.operations(), (QStringList{"NotLives", "SetLives"}));
}

void TestIdle::desktopThatSeesNothingNeverGoesAway()
{
    FakeAgent agent;
    StartLoggedIn(agent, IdleOn, TenMinutes);
    // No input idle time from any source, and the pointer unknown (Wayland).
    agent.fake.activity.pointer.reset();
    Ticks(agent, 400);
    QCOMPARE(agent.operations(), QStringList{});
    QVERIFY(!MainFormProbe::idle(*agent.form).AutoAway());
    // A notice of its own, beside the login's status balloon, not over it.
    QVERIFY(agent.fake.tray.notifier.notices.isEmpty());
    const auto notices = agent.fake.tray.notifier.sideNotices;
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().title, agent.form->windowTitle());
    QCOMPARE(notices.first().text,
             QStringLiteral("このデスクトップでは操作の有無を検出できませんので、アイドル時間による自動的な不在通知は"
                            "行いません。"));
    QCOMPARE(notices.first().icon, BalloonIcon::Warning);
    QCOMPARE(notices.first().timeoutMs, 10000);
    QVERIFY(MainFormProbe::activeChkTimer(*agent.form)->isActive());
}

void TestIdle::sightLostLaterIsNotAnnounced()
{
    FakeAgent agent;
    StartLoggedIn(agent, IdleOn, TenMinutes);
    Ticks(agent, 150);
    // The idle-time service stops answering for a while: nothing counts.
    agent.fake.activity.pointer.reset();
    Ticks(agent, 300);
    QCOMPARE(agent.operations(), QStringList{});
    QCOMPARE(BalloonTexts(agent), QStringList{});

    // When it answers again, the count starts over.
    agent.fake.activity.idleMs = 3600000;
    Ticks(agent, 199);
    QCOMPARE(agent.operations(), QStringList{});
    Ticks(agent, 1);
    QCOMPARE(agent.operations(), QStringList{"NotLives"});
}

QTEST_MAIN(TestIdle)
#include "tst_idle.moc"
