// Boxes and timers: no timed work starts inside another handler's box, a
// window goes only once its own handlers have returned, and the end of the
// session while a box is open still closes the agent with its settings saved.
#include <QtTest>

#include <QCheckBox>
#include <QHeaderView>
#include <QSpinBox>
#include <QTableView>

#include "app/mainform.h"
#include "fakes/fake_agent.h"
#include "fakes/main_form_probe.h"
#include "presence/dest.h"

namespace {
TMsgComment Message(const char* id)
{
    TMsgComment m;
    m.ID = QByteArray(id).toLongLong();
    m.Subject = QStringLiteral("掲示 %1").arg(QLatin1String(id));
    m.From = QStringLiteral("佐藤");
    m.AddTime = 46000.5;
    return m;
}

// A logged-in, present agent polling the fake portal.
struct LoggedIn {
    explicit LoggedIn(PortalScenario scenario = FakePortal::DefaultScenario()) :
        agent(std::move(scenario))
    {
        agent.start(agent.settingsFor("yamada", "korvel", false));
        MainFormProbe::controls(form()).TimerEnabler->setChecked(true);
        form().FormHide();
        agent.portal.clearCalls();
        agent.fake.dialogs.boxes.clear();
    }
    TMainForm& form() { return *agent.form; }
    int callsOf(const QString& operation) const { return int(agent.operations().count(operation)); }
    FakeAgent agent;
};
} // namespace

class TestModalRuns : public QObject {
    Q_OBJECT
private slots:
    void failingPortalGivesOneBoxAtATime();
    void idleCheckAndPowerWaitForTheBox();
    void noteDestroyedUnderItsOwnHandler();
    void sessionEndWhileABoxIsOpen();
    void refusedSaveAtExitLeavesTheAgentAsItWas();
    void unreadableSettingsFileIsNeverReplaced();
};

// A portal that fails every call: the timed poll's error box stays open while
// the ticks go on; none of them starts a poll inside it, and once it is closed
// the timer polls again.
void TestModalRuns::failingPortalGivesOneBoxAtATime()
{
    LoggedIn a;
    a.agent.portal.setRawAnswer(QString(), 500, "Internal Server Error", "<html><body>down</body></html>");
    int open = 0;
    int deepest = 0;
    a.agent.fake.dialogs.onBox = [&](const FakeDialogs::Box&) {
        ++open;
        deepest = std::max(deepest, open);
        // The user is at lunch: ticks keep coming while the box waits.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        --open;
    };
    MainFormProbe::timer1(a.form())->start(0);
    for (int round = 1; round <= 3; ++round) {
        QCoreApplication::processEvents();
        QCOMPARE(a.agent.fake.dialogs.boxes.size(), round);
        QCOMPARE(a.callsOf(QStringLiteral("MailList")), round);
    }
    QCOMPARE(deepest, 1);
    QVERIFY(!MainFormProbe::pollBusy(a.form()));
    QVERIFY(MainFormProbe::timer1(a.form())->isActive());
}

// The idle check and the power notices wait too; power notices are handled in
// order once the box has closed.
void TestModalRuns::idleCheckAndPowerWaitForTheBox()
{
    LoggedIn a;
    MainFormProbe::controls(a.form()).IdleCheck->setChecked(true);
    MainFormProbe::activeChkTimer(a.form())->start(0);
    int checksInsideBox = -1;
    a.agent.fake.dialogs.onBox = [&](const FakeDialogs::Box&) {
        const int before = a.agent.fake.activity.looks;
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        checksInsideBox = a.agent.fake.activity.looks - before;
        // The lid closes while the box is open.
        a.agent.fake.power.send(PowerNotice::Suspend);
        QCOMPARE(a.callsOf(QStringLiteral("NotLives")), 0);
    };
    a.form().VER1Click(); // any box
    QCOMPARE(checksInsideBox, 0);
    // Closed: the suspend's away report went out after it.
    QCOMPARE(a.callsOf(QStringLiteral("NotLives")), 1);
    MainFormProbe::activeChkTimer(a.form())->stop();
}

// A column resize whose save is refused opens its box inside the note's own
// mouse release; a poll during that box empties the kind. The note must not
// be deleted under the release that is still being delivered to it.
void TestModalRuns::noteDestroyedUnderItsOwnHandler()
{
    PortalScenario scenario = FakePortal::DefaultScenario();
    scenario.messageRounds = {{}, {Message("7")}, {}}; // the login's poll has the first
    LoggedIn a(scenario);
    a.form().Timer1Timer();
    a.form().I1Click();
    QPointer<TFusenForm> note = MainFormProbe::notes(a.form()).MsgForm.get();
    QVERIFY(note && note->isVisible());

    QVERIFY(QFile::setPermissions(a.agent.fake.settingsPath(), QFileDevice::ReadOwner));
    a.agent.fake.dialogs.onBox = [&](const FakeDialogs::Box&) {
        // The poll the box lets in (as a timer would have before).
        a.form().Timer1Timer();
    };
    QWidget* header = note->Grid1->horizontalHeader()->viewport();
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(a.agent.fake.dialogs.boxes.size(), 1);
    QCOMPARE(a.agent.fake.dialogs.boxes[0].text, a.agent.fake.settingsPath() + QStringLiteral(" に書き込めません."));
    QVERIFY(!MainFormProbe::notes(a.form()).MsgForm); // gone from the agent's notes
    QVERIFY(note);                                    // still there for the rest of its event
    QVERIFY(!note->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!note); // and deleted once the event is over
}

// The end of the session while a box of a handler is open: the box goes, the
// close sequence runs when the handler has returned, the settings are saved.
void TestModalRuns::sessionEndWhileABoxIsOpen()
{
    LoggedIn a;
    MainFormProbe::controls(a.form()).TimerSpin->setValue(42);
    bool closedInsideBox = true;
    a.agent.fake.dialogs.onBox = [&](const FakeDialogs::Box&) {
        a.form().WMEndSession();
        closedInsideBox = a.form().closed();
        // The next box of the same handler does not wait for an answer.
        QCOMPARE(a.agent.fake.desktop().dialogs->messageBox(&a.form(), QStringLiteral("t"), QStringLiteral("x"),
                                                            MsgIcon::Error, MsgButtons::YesNo),
                 MsgAnswer::No);
    };
    a.form().VER1Click();
    QVERIFY(!closedInsideBox);
    QVERIFY(a.form().closed());
    QCOMPARE(a.agent.fake.dialogs.boxes.size(), 1);
    QVERIFY(a.agent.settingsFile().contains("INTERVAL=42"));
    QCOMPARE(a.callsOf(QStringLiteral("NotLives")), 1); // the away report still went out
}

// The exit with a read-only settings file: the save is refused first, and the
// agent stays exactly as it was.
void TestModalRuns::refusedSaveAtExitLeavesTheAgentAsItWas()
{
    LoggedIn a;
    MainFormProbe::controls(a.form()).IdleCheck->setChecked(true);
    QVERIFY(MainFormProbe::timer1(a.form())->isActive());
    const QByteArray before = a.agent.settingsFile();
    QVERIFY(QFile::setPermissions(a.agent.fake.settingsPath(), QFileDevice::ReadOwner));
    a.form().END1Click();
    QCOMPARE(a.agent.fake.dialogs.boxes.size(), 1);
    QCOMPARE(a.agent.fake.dialogs.boxes[0].text, a.agent.fake.settingsPath() + QStringLiteral(" に書き込めません."));
    QVERIFY(!a.form().closed());
    QVERIFY(MainFormProbe::timer1(a.form())->isActive());
    QVERIFY(MainFormProbe::activeChkTimer(a.form())->isActive());
    QVERIFY(a.form().IsPresent());
    QCOMPARE(a.callsOf(QStringLiteral("NotLives")), 0);
    QCOMPARE(a.agent.settingsFile(), before);
}

// A settings file that is there but cannot be read: a box names it at start,
// and neither a save nor the exit writes over it.
void TestModalRuns::unreadableSettingsFileIsNeverReplaced()
{
    FakeAgent agent;
    QVERIFY(QDir().mkdir(agent.fake.settingsPath())); // a folder in its place
    agent.start();
    QCOMPARE(agent.fake.dialogs.boxes.size(), 1);
    QCOMPARE(agent.fake.dialogs.boxes[0].text,
             agent.fake.settingsPath() + QStringLiteral(" を読み込めません\n設定はこのファイルに保存されません"));
    agent.form->END1Click();
    QVERIFY(agent.form->closed());
    QVERIFY(QFileInfo(agent.fake.settingsPath()).isDir());
}

QTEST_MAIN(TestModalRuns)
#include "tst_modal_runs.moc"
