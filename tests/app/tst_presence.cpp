// The presence item against the fake portal: login instead of a dialog, the
// away report with the dialog's answers, logout, the return, and every
// refusal and failure.
#include <QtTest>

#include "fakes/main_form_probe.h"
#include "presence_agent.h"
#include "tray/image_list.h"

// Most cases start logged in through StartLoggedIn. Answer fixes in advance how the destination
// dialog will be answered before the presence item is selected.
class TestPresence : public QObject {
    Q_OBJECT
private slots:
    void withoutLoginItLogsIn();
    void goSendsTheTextsAsTheyStand_data();
    void goSendsTheTextsAsTheyStand();
    void logoutThenTheNextSelectionLogsIn();
    void refusedOrFailed_data();
    void refusedOrFailed();
    void automaticAwayStillOpensTheDialog();
    void cancelSendsNothing();
    void returnRestartsTheIdleCount();
    void unreachableStopsAtOnce();
};

namespace {
// Answers the dialog like a user: types both texts and presses a button.
void Answer(FakeAgent& agent, const QString& button, const QString& comment = {}, const QString& comeBack = {},
            int* opened = nullptr)
{
    // The hook replaces showing the dialog and captures its arguments by value, so the texts and
    // button name outlive Answer, while opened must outlive the click. It fills both edit texts,
    // clicks the tool button whose object name matches, and hands back the dialog's result.
    MainFormProbe::showDestForm(*agent.form) = [=](TDestForm& dest) {
        // A null opened skips the counting; otherwise it records how many times the dialog was
        // shown.
        if (opened)
            ++*opened;
        dest.CommentList->setEditText(comment);
        dest.ComeBackList->setEditText(comeBack);
        dest.findChild<QToolButton*>(button)->click();
        return dest.result();
    };
}
} // namespace

void TestPresence::withoutLoginItLogsIn()
{
    FakeAgent agent;
    // Passing false for the last argument starts without a login. Selecting the item then logs in
    // and reports present, and never opens the dialog or waits a pause of 10000.
    agent.start(agent.settingsFor("yamada", "korvel", false));
    int opened = 0;
    Answer(agent, "GoButton", {}, {}, &opened);
    MainFormProbe::tray(*agent.form).ZAI1()->trigger();
    QCOMPARE(agent.operations(), (QStringList{"Login", "SetLives"}));
    QCOMPARE(opened, 0);
    QVERIFY(!agent.fake.pause.pauses.contains(10000));
    QCOMPARE(MainFormProbe::tray(*agent.form).ZAI1()->text(), PresentCaption);
}

// Texts from the dialog reach the portal unchanged, and both empty stay empty. This differs from
// the power path, which sends a single space.
void TestPresence::goSendsTheTextsAsTheyStand_data()
{
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("comeBack");
    QTest::newRow("both empty") << ""
                                << "";
    QTest::newRow("typed") << "会議室 <3F>"
                           << "13:00～";
}

void TestPresence::goSendsTheTextsAsTheyStand()
{
    QFETCH(QString, comment);
    QFETCH(QString, comeBack);
    FakeAgent agent;
    StartLoggedIn(agent);
    Answer(agent, "GoButton", comment, comeBack);
    agent.form->ZAI1Click();
    QCOMPARE(agent.operations(), QStringList{"NotLives"});
    const PortalCall call = agent.portal.soapCalls().first();
    QCOMPARE(call.parameter(u"Comment"), comment);
    QCOMPARE(call.parameter(u"ComeBack"), comeBack);
    QCOMPARE(MainFormProbe::tray(*agent.form).ZAI1()->text(), AwayCaption);
    QCOMPARE(MenuPictureOnTray(agent), 5);
    // Going away by hand shows the away greeting and then the manual-mode away status, after one
    // pause of 10000.
    QCOMPARE(BalloonTexts(agent), (QStringList{"不在になりました。いってらっしゃい。", "手動ﾁｪｯｸﾓｰﾄﾞ\n不在中"}));
    QCOMPARE(agent.fake.pause.pauses, QList<int>{10000});
}

void TestPresence::logoutThenTheNextSelectionLogsIn()
{
    FakeAgent agent;
    StartLoggedIn(agent);
    // Logout ignores the typed texts: NotLives goes out with single-space texts, UniqID becomes -3
    // and the tray shows index 0 of the normal image list.
    Answer(agent, "LogoutButton", "ignored", "ignored");
    agent.form->ZAI1Click();
    const PortalCall call = agent.portal.soapCalls().first();
    QCOMPARE(call.operation, QStringLiteral("NotLives"));
    QCOMPARE(call.parameter(u"Comment"), QStringLiteral(" "));
    QCOMPARE(call.parameter(u"ComeBack"), QStringLiteral(" "));
    QCOMPARE(MainFormProbe::userInfo(*agent.form).UniqID, -3);
    QCOMPARE(MainFormProbe::tray(*agent.form).ZAI1()->text(), AwayCaption);
    const auto picture = MainFormProbe::tray(*agent.form).CoolTrayIcon1()->picture();
    QCOMPARE(picture.list, MainFormProbe::tray(*agent.form).NormalImage());
    QCOMPARE(picture.index, 0);
    QCOMPARE(BalloonTexts(agent).last(), QStringLiteral("未ログイン"));

    // With the login gone, the next selection logs in again and reports present instead of opening
    // the dialog.
    agent.portal.clearCalls();
    agent.form->ZAI1Click();
    QCOMPARE(agent.operations(), (QStringList{"Login", "SetLives"}));
}

// Each row gives the starting state and the dialog button, which is empty for the return because
// no dialog opens. It also gives the portal's answer, the expected error box as title and text
// joined by a bar, and the caption that must remain.
void TestPresence::refusedOrFailed_data()
{
    QTest::addColumn<bool>("startAway");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("answer"); // a result code, or "fault"
    QTest::addColumn<QString>("box");    // title|text
    QTest::addColumn<QString>("caption");
    QTest::newRow("Go, NotLives 7") << false << "GoButton"
                                    << "7"
                                    << "不在通知|状態変更に失敗しました(7)" << PresentCaption;
    QTest::newRow("Go, fault") << false << "GoButton"
                               << "fault"
                               << "不在通知|失敗しました\nBusy" << PresentCaption;
    // 4294967296 is 2^32, one past the 32-bit unsigned range. It passes through toLongLong intact
    // and must surface as the range check error, not as a result code.
    QTest::newRow("Go, beyond 32 bits") << false << "GoButton"
                                        << "4294967296"
                                        << "不在通知|失敗しました\nRange check error" << PresentCaption;
    QTest::newRow("Logout, 4") << false << "LogoutButton"
                               << "4"
                               << "エラー|ログアウトに失敗しました(4)" << PresentCaption;
    QTest::newRow("Logout, fault") << false << "LogoutButton"
                                   << "fault"
                                   << "不在通知|失敗しました\nBusy" << PresentCaption;
    QTest::newRow("return, SetLives -5") << true << ""
                                         << "-5"
                                         << "在席通知|状態変更に失敗しました(-5)" << AwayCaption;
    QTest::newRow("return, fault") << true << ""
                                   << "fault"
                                   << "在席通知|失敗しました\nBusy" << AwayCaption;
}

void TestPresence::refusedOrFailed()
{
    QFETCH(bool, startAway);
    QFETCH(QString, button);
    QFETCH(QString, answer);
    QFETCH(QString, box);
    QFETCH(QString, caption);
    FakeAgent agent;
    StartLoggedIn(agent);
    agent.form->SetPresenceMenu(!startAway);
    const QString operation = startAway ? "SetLives" : "NotLives";
    // A fault replaces the operation's answer entirely; otherwise the scenario's result for that
    // operation is set to the parsed number.
    if (answer == "fault")
        agent.portal.setFault(operation, "Busy");
    else
        agent.portal.editScenario(
            [&](PortalScenario& s) { (startAway ? s.setLivesResult : s.notLivesResult) = answer.toLongLong(); });
    // The return path opens no dialog, so no hook is installed for it.
    if (!button.isEmpty())
        Answer(agent, button);
    agent.form->ZAI1Click();
    // Every failure shows exactly one error box and keeps both the caption and UniqID 1001. It
    // still finishes with the single pause and a manual-mode status balloon.
    QCOMPARE(agent.fake.dialogs.boxes.size(), 1);
    const auto shown = agent.fake.dialogs.boxes.first();
    QCOMPARE(shown.title + "|" + shown.text, box);
    QCOMPARE(shown.icon, MsgIcon::Error);
    QCOMPARE(MainFormProbe::tray(*agent.form).ZAI1()->text(), caption);
    QCOMPARE(MainFormProbe::userInfo(*agent.form).UniqID, 1001);
    QCOMPARE(agent.fake.pause.pauses, QList<int>{10000}); // then the status balloon
    QVERIFY(BalloonTexts(agent).last().startsWith("手動ﾁｪｯｸﾓｰﾄﾞ\n"));
}

void TestPresence::automaticAwayStillOpensTheDialog()
{
    FakeAgent agent;
    StartLoggedIn(agent);
    MainFormProbe::tray(*agent.form).setMenuPicture(TrayPicture::Away); // idle or power away: the caption stays present
    int opened = 0;
    // Only the tray picture says away here. Since the caption still reads present, selecting the
    // item opens the dialog exactly once and sends NotLives.
    Answer(agent, "GoButton", "外出", "", &opened);
    agent.form->ZAI1Click();
    QCOMPARE(opened, 1);
    QCOMPARE(agent.operations(), QStringList{"NotLives"});
}

void TestPresence::cancelSendsNothing()
{
    FakeAgent agent;
    StartLoggedIn(agent);
    // Cancel sends nothing but still waits the pause and shows the manual-mode present status,
    // leaving the caption unchanged.
    Answer(agent, "CanButton", "外出");
    agent.form->ZAI1Click();
    QCOMPARE(agent.operations(), QStringList{});
    QCOMPARE(agent.fake.pause.pauses, QList<int>{10000});
    QCOMPARE(BalloonTexts(agent), QStringList{"手動ﾁｪｯｸﾓｰﾄﾞ\n在席中"});
    QCOMPARE(MainFormProbe::tray(*agent.form).ZAI1()->text(), PresentCaption);
}

void TestPresence::returnRestartsTheIdleCount()
{
    FakeAgent agent;
    StartLoggedIn(agent);
    agent.form->SetPresenceMenu(false);
    agent.form->ActiveChkTimerTimer(); // a quiet check: the pointer stays where it was
    // The quiet check leaves a nonzero idle time, which the return must set back to exactly 0.
    QVERIFY(MainFormProbe::idle(*agent.form).IdleTime() > 0);
    agent.form->ZAI1Click();
    QCOMPARE(agent.operations(), QStringList{"SetLives"});
    QCOMPARE(MainFormProbe::idle(*agent.form).IdleTime(), 0.0);
    QCOMPARE(MainFormProbe::tray(*agent.form).ZAI1()->text(), PresentCaption);
    // The welcome-back balloon comes first, with the Information icon and a 10000 timeout,
    // followed by the status balloon.
    QCOMPARE(BalloonTexts(agent), (QStringList{"おかえりなさい。在席になりました。", "手動ﾁｪｯｸﾓｰﾄﾞ\n在席中"}));
    QCOMPARE(agent.fake.tray.notifier.notices.first().icon, BalloonIcon::Information);
    QCOMPARE(agent.fake.tray.notifier.notices.first().timeoutMs, 10000);
}

void TestPresence::unreachableStopsAtOnce()
{
    FakeAgent agent;
    StartLoggedIn(agent);
    // With the portal unreachable, the item stops before the dialog or any pause, and the
    // Unreachable balloon is all that is shown.
    MainFormProbe::controls(*agent.form).URLEdit->setText(QStringLiteral("http://127.0.0.1:1/korvel"));
    int opened = 0;
    Answer(agent, "GoButton", {}, {}, &opened);
    agent.form->ZAI1Click();
    QCOMPARE(opened, 0);
    QCOMPARE(BalloonTexts(agent), QStringList{Unreachable});
    QVERIFY(agent.fake.pause.pauses.isEmpty());
}

QTEST_MAIN(TestPresence)
#include "tst_presence.moc"
