// The list commands against the fake portal: the four manual checks, show-all,
// mark read from the message note, and the acknowledgement at the tray icon.
#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTimer>

#include "fakes/fake_agent.h"
#include "fakes/main_form_probe.h"
#include "notify/fusen_form.h"
#include "tray/image_list.h"

namespace {
// Builds a mail header in which only the ID varies, so the lists the tests compare differ only by
// their IDs.
TMailHeader Mail(const QString& id)
{
    return {id, 38277.375, QStringLiteral("sato"), QStringLiteral("subject")};
}

// Takes a 64-bit ID and puts it into the subject as well, so Message(7) has the subject "s7"; IDs
// above 32 bits reach the portal unchanged.
TMsgComment Message(qint64 id)
{
    return {id, 38277.375, QStringLiteral("suzuki"), QStringLiteral("s") + QString::number(id), QStringLiteral("c")};
}

// A pattern alarm ringing, as after news for a present user.
void Ring(Alarm& alarm)
{
    // Only enabled is set; every other field keeps its default.
    AlarmSettings pattern;
    pattern.enabled = true;
    alarm.StartAlarm(true, pattern);
}

// A logged-in, present user with automatic checks off, so that only the
// commands under test ask the portal.
struct ListFixture {
    // The scenario is built by a static helper inside the member initializer, so the edited
    // answers are in place before the agent exists. An empty edit leaves the default scenario as
    // it is.
    explicit ListFixture(const std::function<void(PortalScenario&)>& edit = {}) :
        agent(scenario(edit))
    {
        // Auto login is off, so starting does not log in; the login comes from the FormHide call
        // below.
        agent.start(agent.settingsFor("yamada", "korvel", false));
        // The login's own settings step starts automatic checks when this box is ticked, so both
        // boxes are cleared before the login, not after it.
        MainFormProbe::controls(form()).TimerEnabler->setChecked(false);
        MainFormProbe::controls(form()).SchedChk->setChecked(false);
        // Sound stays on so that tests which ring the alarm can see it stopped.
        MainFormProbe::controls(form()).SoundEnabler->setChecked(true);
        // Hiding the window logs in with the fields as they stand, as the login tests show.
        form().FormHide();
        // Clears what the login recorded, so that each test sees only the calls, notices and boxes
        // of its own commands.
        agent.portal.clearCalls();
        agent.fake.tray.notifier.notices.clear();
        agent.fake.dialogs.boxes.clear();
    }
    // Static so that it can run in the member initializer; an empty std::function tests false and
    // leaves the defaults.
    static PortalScenario scenario(const std::function<void(PortalScenario&)>& edit)
    {
        PortalScenario s = FakePortal::DefaultScenario();
        if (edit)
            edit(s);
        return s;
    }
    TMainForm& form() { return *agent.form; }
    TrayIcon& icon() { return *MainFormProbe::tray(*agent.form).CoolTrayIcon1(); }
    // The first host is the main icon; each note that opens adds its own host after it.
    FakeTrayHost& mainHost() { return *agent.fake.tray.hosts.first(); }
    // Puts the tray into the state that news leaves behind, without asking the portal.
    void newsWaiting()
    {
        MainFormProbe::tray(form()).showNewsWaiting(true);
        MainFormProbe::tray(form()).setCycling(true);
    }
    QString lastNotice() const
    {
        const auto& notices = agent.fake.tray.notifier.notices;
        // Returns an empty string when nothing was noticed, so a comparison fails cleanly instead
        // of calling last() on an empty list.
        return notices.isEmpty() ? QString() : notices.last().text;
    }
    FakeAgent agent;
};
} // namespace

class TestListCommands : public QObject {
    Q_OBJECT
private slots:
    void mailCheckShowsThenDropsTheNote();
    void scheduleCheckAsksWithTheLeadTime();
    void failedCheckLeavesListAndNote();
    void checksNeedALogin();
    void showAll();
    void clickWithNewsShowsAllThenOnlyRestores();
    void closingANoteDuringNewsShowsAllFirst();
    void doubleClickIsNeverAlsoAClick();
    void openingTheMenuSilencesAndHidesTheBalloon();
    void markReadReachesTheRowsMessageAfterAPoll();
    void markReadRefusedShowsTheCode();
};

void TestListCommands::mailCheckShowsThenDropsTheNote()
{
    // Each MailList call takes the next round in order: empty, then two mails, then empty again.
    // The three checks below meet them in that order.
    ListFixture fx([](PortalScenario& s) { s.mailRounds = {{}, {Mail("a"), Mail("b")}, {}}; });
    fx.form().MCHK1Click(); // the login's poll did not ask: this is round 1
    // An empty answer opens no note; only the balloon notice reports it.
    QVERIFY(!MainFormProbe::notes(fx.form()).MailForm);
    QCOMPARE(fx.lastNotice(), QStringLiteral("メールは届いていません。"));

    // News is set before the second check so that the lines below can show that the check leaves
    // the animation alone.
    fx.newsWaiting();
    fx.form().MCHK1Click();
    TFusenForm* note = MainFormProbe::notes(fx.form()).MailForm.get();
    QVERIFY(note && note->isVisible());
    // The short caption carries the count, here 2.
    QCOMPARE(note->ShortCaption(), QStringLiteral("メール(2)"));
    QCOMPARE(MainFormProbe::lists(fx.form()).KeptMailList.size(), 2);
    // A manual check neither stops nor starts the news animation.
    QCOMPARE(fx.icon().iconList(), MainFormProbe::tray(fx.form()).AlarmImage());
    QVERIFY(fx.icon().cycleIcons());
    // The note's own icon in the tray, hinting at the long caption.
    QPointer<FakeTrayHost> noteHost = fx.agent.fake.tray.hosts.last();
    QVERIFY(noteHost != &fx.mainHost() && noteHost->visible);
    QCOMPARE(noteHost->toolTip, QStringLiteral("  2件のメールが届いています"));

    // Clears the notices so that the count below covers only the third check, which must add
    // exactly one.
    fx.agent.fake.tray.notifier.notices.clear();
    fx.form().MCHK1Click();
    QVERIFY(!MainFormProbe::notes(fx.form()).MailForm);
    QVERIFY(!noteHost || !noteHost->visible);
    QCOMPARE(fx.agent.fake.tray.notifier.notices.size(), 1);
    const auto notice = fx.agent.fake.tray.notifier.notices.last();
    QCOMPARE(notice.text, QStringLiteral("メールは届いていません。"));
    QCOMPARE(notice.icon, BalloonIcon::Information);
    QCOMPARE(notice.timeoutMs, 10000);
    // Exactly three portal operations, one per check; the fixture already cleared the login's
    // calls.
    QCOMPARE(fx.agent.operations(), (QStringList{"MailList", "MailList", "MailList"}));
}

void TestListCommands::scheduleCheckAsksWithTheLeadTime()
{
    // A single round holding one schedule entry.
    ListFixture fx([](PortalScenario& s) {
        s.scheduleRounds = {{{1, 38277.375, 38277.4375, 0, QStringLiteral("meeting"), {}}}};
    });
    // A lead time of 00 hours and 10 minutes must reach the portal as BeforeMinute "10".
    MainFormProbe::controls(fx.form()).HourEdit->setText(QStringLiteral("00"));
    MainFormProbe::controls(fx.form()).MinuteEdit->setText(QStringLiteral("10"));
    fx.form().SCH1Click();
    QCOMPARE(fx.agent.portal.soapCalls().last().parameter(u"BeforeMinute"), QStringLiteral("10"));
    QVERIFY(MainFormProbe::notes(fx.form()).SchedForm);
    QCOMPARE(MainFormProbe::notes(fx.form()).SchedForm->ShortCaption(), QStringLiteral("スケジュール(1)"));
    // An approval check with its own note beside it.
    fx.agent.portal.editScenario([](PortalScenario& s) {
        s.approvalRounds = {{{QStringLiteral("9"), 38277.0, QStringLiteral("稟議"), true}}};
    });
    fx.form().K1Click();
    QVERIFY(MainFormProbe::notes(fx.form()).ApproForm);
    // The approval note is expected at (5, 50) while the schedule note is open.
    QCOMPARE(MainFormProbe::notes(fx.form()).ApproForm->pos(), QPoint(5, 50));
}

void TestListCommands::failedCheckLeavesListAndNote()
{
    // One round with one message, which opens the note that the failing check must then leave
    // alone.
    ListFixture fx([](PortalScenario& s) { s.messageRounds = {{Message(1)}}; });
    fx.form().BRD1Click();
    TFusenForm* note = MainFormProbe::notes(fx.form()).MsgForm.get();
    QVERIFY(note);

    // From now on, MsgBoard answers with this fault instead of a result.
    fx.agent.portal.setFault(QStringLiteral("MsgBoard"), QStringLiteral("サーバエラー"));
    fx.form().BRD1Click();
    QCOMPARE(fx.agent.fake.dialogs.boxes.size(), 1);
    const auto box = fx.agent.fake.dialogs.boxes.first();
    QCOMPARE(box.title, QStringLiteral("伝言板チェック"));
    // The fault text follows the failure prefix after a newline, just as "boom" does in the
    // mark-read test.
    QVERIFY2(box.text.startsWith(QStringLiteral("失敗しました\n")), qPrintable(box.text));
    QCOMPARE(box.icon, MsgIcon::Error);
    // A failed check keeps the kept list, the same note object and its caption exactly as the
    // first check left them.
    QCOMPARE(MainFormProbe::lists(fx.form()).KeptMsgList.size(), 1);
    QCOMPARE(MainFormProbe::notes(fx.form()).MsgForm.get(), note);
    QCOMPARE(note->ShortCaption(), QStringLiteral("伝言板(1)"));
}

void TestListCommands::checksNeedALogin()
{
    // Started without settings, so no login takes place and both commands must stop before asking
    // the portal.
    FakeAgent agent;
    agent.start();
    Ring(MainFormProbe::sound(*agent.form));
    agent.form->BRD1Click();
    agent.form->I1Click();
    QVERIFY(agent.operations().isEmpty());
    QVERIFY(!MainFormProbe::sound(*agent.form).soundTimer().isActive()); // show-all stops the alarm first
    // One notice per command, and the last one is the not-logged-in warning.
    QCOMPARE(agent.fake.tray.notifier.notices.size(), 2);
    QVERIFY(agent.fake.tray.notifier.notices.last().text.startsWith(QStringLiteral("ログインされていません")));

    ListFixture fx;
    // While a poll is marked busy, both checks and the mark-read request return without a portal
    // call or a notice, and MarkMsgRead reports false.
    MainFormProbe::setPollBusy(fx.form(), true);
    fx.form().MCHK1Click();
    fx.form().I1Click();
    QVERIFY(!fx.form().MarkMsgRead(1));
    QVERIFY(fx.agent.operations().isEmpty());
    QVERIFY(fx.agent.fake.tray.notifier.notices.isEmpty());
}

void TestListCommands::showAll()
{
    ListFixture fx;
    // With every kept list empty, show-all gives only a notice and asks the portal nothing.
    fx.form().I1Click();
    QCOMPARE(fx.lastNotice(), QStringLiteral("通知する情報はありません"));
    QVERIFY(fx.agent.operations().isEmpty());

    // The kept list is filled directly, so show-all opens only the approval note from what is
    // already kept.
    MainFormProbe::lists(fx.form()).KeptApproList = {{QStringLiteral("1"), 38277.0, QStringLiteral("t"), false}};
    fx.newsWaiting();
    fx.form().I1Click();
    QVERIFY(MainFormProbe::notes(fx.form()).ApproForm && MainFormProbe::notes(fx.form()).ApproForm->isVisible());
    QVERIFY(!MainFormProbe::notes(fx.form()).MailForm && !MainFormProbe::notes(fx.form()).SchedForm
            && !MainFormProbe::notes(fx.form()).MsgForm);
    // Show-all ends the news: cycling stops and the icon shows MenuImage picture 1, the same
    // picture as a present user after login.
    QVERIFY(!fx.icon().cycleIcons());
    QCOMPARE(fx.icon().picture().list, MainFormProbe::tray(fx.form()).MenuImage());
    QCOMPARE(fx.icon().picture().index, 1);
    QVERIFY(fx.agent.operations().isEmpty());
}

void TestListCommands::clickWithNewsShowsAllThenOnlyRestores()
{
    ListFixture fx;
    // The kept list is filled directly; the click works only on what is kept.
    MainFormProbe::lists(fx.form()).KeptMailList = {Mail("a")};
    fx.newsWaiting();
    Ring(MainFormProbe::sound(fx.form()));
    fx.form().CoolTrayIcon1Click();
    // The click silences the ringing alarm before it shows the notes.
    QVERIFY(!MainFormProbe::sound(fx.form()).soundTimer().isActive());
    QVERIFY(MainFormProbe::notes(fx.form()).MailForm && MainFormProbe::notes(fx.form()).MailForm->isVisible());
    QCOMPARE(fx.icon().picture().list, MainFormProbe::tray(fx.form()).MenuImage());

    MainFormProbe::notes(fx.form()).MailForm->SpeedButton1Click();
    // With no news left after the first click, a second click leaves the hidden note hidden and
    // puts the normal pictures back at index 1.
    fx.form().CoolTrayIcon1Click();
    QVERIFY(!MainFormProbe::notes(fx.form()).MailForm->isVisible());
    QCOMPARE(fx.icon().iconList(), MainFormProbe::tray(fx.form()).NormalImage());
    QCOMPARE(fx.icon().picture().index, 1);
}

void TestListCommands::closingANoteDuringNewsShowsAllFirst()
{
    ListFixture fx;
    MainFormProbe::lists(fx.form()).KeptMailList = {Mail("a")};
    MainFormProbe::lists(fx.form()).KeptMsgList = {Message(1)};
    // Show-all opens both notes from the kept lists; the message note is then hidden before news
    // arrives.
    fx.form().I1Click();
    TFusenForm& mail = *MainFormProbe::notes(fx.form()).MailForm;
    TFusenForm& msg = *MainFormProbe::notes(fx.form()).MsgForm;
    msg.SpeedButton1Click();
    // News is set only once both notes exist, so the next step on the mail note happens while news
    // is waiting.
    fx.newsWaiting();
    mail.X1->trigger();
    QVERIFY(msg.isVisible()); // shown again by the click the closing made
    QVERIFY(!mail.isVisible());
    QVERIFY(!fx.icon().cycleIcons());
    QCOMPARE(fx.icon().iconList(), MainFormProbe::tray(fx.form()).NormalImage());
}

void TestListCommands::doubleClickIsNeverAlsoAClick()
{
    ListFixture fx;
    // Mouse input is enabled so that the host's activations reach the form.
    MainFormProbe::tray(fx.form()).setMouseEnabled(true);
    fx.newsWaiting();
    fx.mainHost().userActivates(TrayHost::Activation::Click);
    fx.mainHost().userActivates(TrayHost::Activation::DoubleClick);
    // The lists are empty, so the double-click ends with the empty notice and the normal pictures.
    QCOMPARE(fx.lastNotice(), QStringLiteral("通知する情報はありません"));
    QCOMPARE(fx.icon().iconList(), MainFormProbe::tray(fx.form()).NormalImage());
    // Had the first press counted as a click too, it would take the news
    // pictures down once the double-click time is over.
    fx.newsWaiting();
    // Advancing the fake tray clock lets any pending single-click action fire, and the news
    // pictures must still be there afterwards.
    fx.agent.fake.tray.clock.advance(1000);
    QCOMPARE(fx.icon().iconList(), MainFormProbe::tray(fx.form()).AlarmImage());
}

void TestListCommands::openingTheMenuSilencesAndHidesTheBalloon()
{
    ListFixture fx;
    MainFormProbe::tray(fx.form()).setMouseEnabled(true);
    // A balloon and a ringing alarm are both active before the menu opens.
    fx.form().ShowBalloon(QStringLiteral("t"), QStringLiteral("news"), BalloonIcon::Information, BalloonTimeout::Usual);
    Ring(MainFormProbe::sound(fx.form()));
    QVERIFY(fx.icon().balloonShowing());
    // Emitting aboutToShow stands in for the user opening the menu; both the balloon and the sound
    // timer must stop.
    emit MainFormProbe::tray(fx.form()).PopupMenu1()->aboutToShow();
    QVERIFY(!fx.icon().balloonShowing());
    QVERIFY(!MainFormProbe::sound(fx.form()).soundTimer().isActive());
}

// The poll replaces the kept list while the note still shows the old one:
// the row marks the message it shows, by its whole 64-bit ID.
void TestListCommands::markReadReachesTheRowsMessageAfterAPoll()
{
    // 5,000,000,123 is above 2^32 = 4,294,967,296; cut to 32 bits it would become 705,032,827, so
    // a narrowed ID would show up in the MsgID compared below.
    const qint64 wide = 5'000'000'123LL;
    // The first round answers BRD1Click with two rows; the second answers the timed poll with an
    // unrelated ID.
    ListFixture fx([wide](PortalScenario& s) { s.messageRounds = {{Message(wide), Message(7)}, {Message(9)}}; });
    fx.form().BRD1Click();
    TFusenForm& note = *MainFormProbe::notes(fx.form()).MsgForm;
    // A timed poll replaces the kept list; the note goes on showing its rows.
    MainFormProbe::controls(fx.form()).TimerEnabler->setChecked(true);
    fx.form().Timer1Timer();
    QCOMPARE(MainFormProbe::lists(fx.form()).KeptMsgList.size(), 1);
    // The kept list now holds only ID 9, while the note still shows the rows for the wide ID and
    // for 7.
    QCOMPARE(MainFormProbe::lists(fx.form()).KeptMsgList.first().ID, 9);
    QCOMPARE(MainFormProbe::notes(fx.form()).MsgForm.get(), &note);
    note.AlarmCaptionClick();
    const QTableView& grid = *note.Grid1;
    // Pressing at the centre of row 1 picks the row showing ID 7.
    note.Grid1MouseDown(grid.visualRect(grid.model()->index(1, 0)).center());
    // Clears the poll's calls so that only the two mark-read calls are counted.
    fx.agent.portal.clearCalls();
    note.X2Click();
    note.Grid1MouseDown(grid.visualRect(grid.model()->index(0, 0)).center());
    note.X2Click();
    QCOMPARE(fx.agent.operations(), (QStringList{"MsgDel", "MsgDel"}));
    QCOMPARE(fx.agent.portal.soapCalls().at(0).parameter(u"MsgID"), QStringLiteral("7"));
    // Row 0 sends the full wide ID as decimal text, not an ID from the replaced kept list.
    QCOMPARE(fx.agent.portal.soapCalls().at(1).parameter(u"MsgID"), QString::number(wide));
    // Rows are recorded in the order they were marked and one above their model row: row 1 gives
    // 2, then row 0 gives 1.
    QCOMPARE(note.ReadRows, (QList<int>{2, 1}));
    QVERIFY(fx.agent.fake.dialogs.boxes.isEmpty());
}

void TestListCommands::markReadRefusedShowsTheCode()
{
    ListFixture fx([](PortalScenario& s) {
        s.messageRounds = {{Message(3)}};
        // A result code of 3 from MsgDel is a refusal, not a fault.
        s.msgDelResult = 3;
    });
    fx.form().BRD1Click();
    TFusenForm& note = *MainFormProbe::notes(fx.form()).MsgForm;
    note.X2->trigger();
    QCOMPARE(fx.agent.fake.dialogs.boxes.size(), 1);
    const auto box = fx.agent.fake.dialogs.boxes.first();
    QCOMPARE(box.title, QStringLiteral("伝言メッセージ既読設定"));
    // A refusal shows the portal's code in brackets, with an information icon, and marks no row.
    QCOMPARE(box.text, QStringLiteral("伝言メッセージの既読設定に失敗しました。(3)"));
    QCOMPARE(box.icon, MsgIcon::Information);
    QVERIFY(note.ReadRows.isEmpty());

    fx.agent.portal.setFault(QStringLiteral("MsgDel"), QStringLiteral("boom"));
    // Clears the earlier box so that first() is the box from the faulting call.
    fx.agent.fake.dialogs.boxes.clear();
    note.X2->trigger();
    // A fault shows the failure prefix and the fault text, with an error icon, and still marks no
    // row.
    QCOMPARE(fx.agent.fake.dialogs.boxes.first().text, QStringLiteral("失敗しました\nboom"));
    QCOMPARE(fx.agent.fake.dialogs.boxes.first().icon, MsgIcon::Error);
    QVERIFY(note.ReadRows.isEmpty());
}

// QTEST_MAIN supplies main() and runs the private slots; the moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestListCommands)
#include "tst_list_commands.moc"
