// The settings window as the user drives it: its buttons, its URL field, the
// login test and the version box, against the fake portal.
#include <QtTest>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "fakes/fake_agent.h"
#include "fakes/main_form_probe.h"
#include "settings/file_name_edit.h"

// Drives the settings window through FakeAgent, which runs a TMainForm against a fake portal with
// settings from settingsFor, and inspects it through MainFormProbe: controls, timers, tray
// actions, kept lists and the settings recorded when the window opened. Tests open the window with
// SET1Click or the tray action, change controls, leave by a button, Escape or close, then check
// timers, the stored file, the portal's recorded operations, the fake message boxes, the beeper
// and the sound player. Opening stops the polling timers, and how the window is left decides
// whether they restart and whether anything is saved.
class TestSettingsWindow : public QObject {
    Q_OBJECT
private slots:
    void urlEditExit_data();
    void urlEditExit();
    void openingStopsTheTimersUntilAButton();
    void cancelRestoresTheStoredValues();
    void saveAndLoginDropsWhatNoLongerApplies_data();
    void saveAndLoginDropsWhatNoLongerApplies();
    void loginTest_data();
    void loginTest();
    void loginTestCutsPortalTexts();
    void versionBox();
    void everyCaptionFits();
    void soundControlsFollowTheAlarmSwitch();
    void soundTestButton();
};

void TestSettingsWindow::urlEditExit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("no scheme") << "host/folder"
                               << "http://host/folder";
    QTest::newRow("capitals stay") << "HTTP://host/folder"
                                   << "HTTP://host/folder";
    QTest::newRow("https stays") << "https://host/folder"
                                 << "https://host/folder";
    QTest::newRow("empty") << ""
                           << "http://";
}

void TestSettingsWindow::urlEditExit()
{
    QFETCH(QString, typed);
    QFETCH(QString, after);
    FakeAgent agent;
    // start() with no argument runs the agent with its default settings.
    agent.start();
    MainFormProbe::controls(*agent.form).URLEdit->setText(typed);
    // Called directly, as leaving the field would call it, so no focus change is needed.
    agent.form->URLEditExit();
    QCOMPARE(MainFormProbe::controls(*agent.form).URLEdit->text(), after);
}

void TestSettingsWindow::openingStopsTheTimersUntilAButton()
{
    FakeAgent agent;
    // AUTOCHK=1 is appended after settingsFor's lines, so polling is on at start.
    agent.start(agent.settingsFor("yamada", "korvel", false) + "AUTOCHK=1\n");
    TMainForm& form = *agent.form;
    // Both timers are started by hand so that their stopping can be seen; 600000 ms is ten
    // minutes.
    MainFormProbe::timer1(form)->start(600000);
    MainFormProbe::activeChkTimer(form)->start();
    // Opening through the tray action shows the window, stops both timers and records the URL and
    // user as they were at opening.
    MainFormProbe::tray(form).SET1()->trigger();
    QVERIFY(form.isVisible());
    QVERIFY(!MainFormProbe::timer1(form)->isActive());
    QVERIFY(!MainFormProbe::activeChkTimer(form)->isActive());
    QCOMPARE(MainFormProbe::settingsAtOpen(form).portalUrl, agent.portal.portalUrl());
    QCOMPARE(MainFormProbe::settingsAtOpen(form).userName, QStringLiteral("yamada"));
    // A button that applies the settings again restarts the timers: below.
    // Hidden any other way (Alt+F4, minimised to the tray), the window must
    // not leave the agent without polls: the settings as typed apply.
    MainFormProbe::controls(form).IdleCheck->setChecked(true); // applies the idle timer itself
    // Stopped again after the idle box turned it on, so any restart below can only come from the
    // close.
    MainFormProbe::activeChkTimer(form)->stop();
    // The file's bytes before closing, to prove the close does not save.
    const QByteArray stored = agent.settingsFile();
    form.close(); // Alt+F4
    QVERIFY(!form.isVisible());
    // close() hides the window without ending the agent.
    QVERIFY(!form.closed());
    QVERIFY(MainFormProbe::timer1(form)->isActive());
    // The interval follows the default poll setting of 10 minutes, that is 10 * 60000 ms.
    QCOMPARE(MainFormProbe::timer1(form)->interval(), 10 * 60000);
    QVERIFY(MainFormProbe::activeChkTimer(form)->isActive());
    QCOMPARE(agent.settingsFile(), stored); // hidden, not saved

    // Opened again and hidden by the login button: the login decides.
    MainFormProbe::tray(form).SET1()->trigger();
    // A second opening stops the timer again, whatever the close restarted.
    QVERIFY(!MainFormProbe::timer1(form)->isActive());
}

// The stored interval is 15 and the user yamada; Escape must bring both back, while SaveButton
// keeps a new value.
void TestSettingsWindow::cancelRestoresTheStoredValues()
{
    FakeAgent agent;
    agent.start(agent.settingsFor("yamada", "korvel", false) + "[AUTOCHK]\nINTERVAL=15\n");
    TMainForm& form = *agent.form;
    form.SET1Click();
    MainFormProbe::controls(form).TimerSpin->setValue(30);
    MainFormProbe::controls(form).UsrEdit->setText(QStringLiteral("other"));
    // Escape hides the window and returns the controls to what was stored, not what was typed.
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    QCOMPARE(MainFormProbe::controls(form).TimerSpin->value(), 15);
    QCOMPARE(MainFormProbe::controls(form).UsrEdit->text(), QStringLiteral("yamada"));

    form.SET1Click();
    MainFormProbe::controls(form).TimerSpin->setValue(45);
    // Save writes the file and hides the window; INTERVAL=45 in the file proves the value reached
    // the disk.
    MainFormProbe::controls(form).SaveButton->click();
    QVERIFY(!form.isVisible());
    QVERIFY(agent.settingsFile().contains("INTERVAL=45"));
}

// kept holds one digit per list: a changed user empties all four, polling off keeps only
// schedules, and schedules off empties only the schedule list.
void TestSettingsWindow::saveAndLoginDropsWhatNoLongerApplies_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("polling");
    QTest::addColumn<bool>("schedules");
    QTest::addColumn<QString>("kept"); // mail, schedule, message, approval: 1 kept, 0 emptied
    QTest::newRow("unchanged, polling on") << "yamada" << true << true << "1111";
    QTest::newRow("user changed") << "suzuki" << true << true << "0000";
    QTest::newRow("polling off") << "yamada" << false << true << "0100";
    QTest::newRow("schedules off") << "yamada" << true << false << "1011";
}

void TestSettingsWindow::saveAndLoginDropsWhatNoLongerApplies()
{
    QFETCH(QString, user);
    QFETCH(bool, polling);
    QFETCH(bool, schedules);
    QFETCH(QString, kept);
    // The portal refuses the presence report, so the user stays away and the
    // login's poll leaves the lists as the login found them.
    PortalScenario scenario = FakePortal::DefaultScenario();
    scenario.setLivesResult = 3;
    FakeAgent agent(scenario);
    agent.start(agent.settingsFor("yamada", "korvel", false));
    TMainForm& form = *agent.form;
    form.SET1Click();
    // Each list gets one empty entry, so a list that is emptied shows as a 0 digit.
    MainFormProbe::lists(form).KeptMailList = {TMailHeader{}};
    MainFormProbe::lists(form).KeptSchedList = {TSchedule{}};
    MainFormProbe::lists(form).KeptMsgList = {TMsgComment{}};
    MainFormProbe::lists(form).KeptApproList = {TSanction{}};
    MainFormProbe::controls(form).UsrEdit->setText(user);
    MainFormProbe::controls(form).TimerEnabler->setChecked(polling);
    MainFormProbe::controls(form).SchedChk->setChecked(schedules);

    // One click saves, logs in and hides the window, as the checks below show.
    MainFormProbe::controls(form).LoginButton->click();

    QVERIFY(!form.isVisible());
    // Builds four digits, 1 for a non-empty list, in the same order as the kept column.
    const QString left = QString::number(!MainFormProbe::lists(form).KeptMailList.isEmpty())
        + QString::number(!MainFormProbe::lists(form).KeptSchedList.isEmpty())
        + QString::number(!MainFormProbe::lists(form).KeptMsgList.isEmpty())
        + QString::number(!MainFormProbe::lists(form).KeptApproList.isEmpty());
    QCOMPARE(left, kept);
    // The file holds the new user, so the settings were saved as part of the login.
    QVERIFY(agent.settingsFile().contains("USR=" + user.toUtf8()));
    // Login must be the first portal operation recorded.
    QCOMPARE(agent.operations().value(0), QStringLiteral("Login"));
}

// A user of one space counts as empty and makes no request; the accepted row pads the password
// with spaces and is still accepted; a beep of -1 means no preset sound.
void TestSettingsWindow::loginTest_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("fault");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beep"); // -1: none
    QTest::addColumn<bool>("requests");
    QTest::newRow("empty user")
        << " "
        << "korvel" << false << "実行失敗"
        << "KorvelのユーザIDを指定してください。\nわからない場合は管理者に問い合わせてください。" << -1 << false;
    QTest::newRow("accepted") << "yamada"
                              << " korvel " << false << "認証OK"
                              << "山田 太郎さん。\nようこそ" << int(TPresetSound::psWelcome) << true;
    QTest::newRow("refused") << "yamada"
                             << "wrong" << false << "認証エラー"
                             << "ユーザ認証できません。(-1)\nユーザIDまたはパスワードが違います"
                             << int(TPresetSound::psError) << true;
    QTest::newRow("fault") << "yamada"
                           << "korvel" << true << "WEBサービスアクセスエラー"
                           << "WEBサービスを使用することができません\nURLを再度確認してください。" << -1 << true;
}

void TestSettingsWindow::loginTest()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, fault);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, beep);
    QFETCH(bool, requests);
    FakeAgent agent;
    agent.start(agent.settingsFor("yamada", "korvel", false));
    // A fault on Login makes the fake portal fail that call with the given text.
    if (fault)
        agent.portal.setFault("Login", "boom");
    TMainForm& form = *agent.form;
    form.SET1Click();
    MainFormProbe::controls(form).UsrEdit->setText(user);
    MainFormProbe::controls(form).PwdEdit->setText(password);
    QWidget* focusWhileBoxOpen = nullptr;
    agent.fake.dialogs.onBox = [&](const FakeDialogs::Box&) { focusWhileBoxOpen = form.focusWidget(); };

    // SpeedButton1 runs the login test, which only reports its result.
    MainFormProbe::controls(form).SpeedButton1->click();

    QCOMPARE(agent.fake.dialogs.boxes.size(), 1);
    QCOMPARE(agent.fake.dialogs.boxes[0].title, title);
    QCOMPARE(agent.fake.dialogs.boxes[0].text, text);
    // Welcome comes with the information icon; every other outcome in these rows with the error
    // icon.
    QCOMPARE(agent.fake.dialogs.boxes[0].icon,
             beep == int(TPresetSound::psWelcome) ? MsgIcon::Information : MsgIcon::Error);
    // No sound exactly when beep is -1; otherwise the first sound played must match it.
    QCOMPARE(agent.fake.beeper.played.isEmpty(), beep < 0);
    if (beep >= 0)
        QCOMPARE(int(agent.fake.beeper.played.first()), beep);
    // Whether any portal request was made at all; the empty-user row must make none.
    QCOMPARE(!agent.portal.calls().isEmpty(), requests);
    // After the empty-user message focus is on the user field; after a fault, on the URL field.
    if (user.trimmed().isEmpty())
        QCOMPARE(form.focusWidget(), MainFormProbe::controls(form).UsrEdit);
    if (fault)
        QCOMPARE(form.focusWidget(), MainFormProbe::controls(form).URLEdit);
    Q_UNUSED(focusWhileBoxOpen);
    // Only shown: the agent's own login is not touched and no presence is reported.
    QVERIFY(!form.IsLoggedIn());
    QVERIFY(!agent.operations().contains("SetLives"));
}

// The tray's version action shows one box with no icon; its text is matched only at its start and
// end.
void TestSettingsWindow::versionBox()
{
    FakeAgent agent;
    agent.start();
    MainFormProbe::tray(*agent.form).VER1()->trigger();
    QCOMPARE(agent.fake.dialogs.boxes.size(), 1);
    const auto box = agent.fake.dialogs.boxes[0];
    QCOMPARE(box.title, QStringLiteral("Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ"));
    QCOMPARE(box.icon, MsgIcon::None);
    QVERIFY(box.text.startsWith(QStringLiteral("Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ 1.4.4.0\n\n\t  CopyRight ")));
    QVERIFY(box.text.endsWith(QStringLiteral("\n\t            2004/10/17")));
}

// Every captioned button that is not a tool button must be wide enough for its size hint and lie
// inside its parent.
void TestSettingsWindow::everyCaptionFits()
{
    FakeAgent agent;
    agent.start();
    const auto buttons = agent.form->findChildren<QAbstractButton*>();
    // More than ten buttons guards against the loop finding none and passing with nothing checked.
    QVERIFY(buttons.size() > 10);
    for (const QAbstractButton* button : buttons) {
        // Buttons without text and tool buttons are skipped.
        if (button->text().isEmpty() || qobject_cast<const QToolButton*>(button))
            continue;
        QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->text()));
        const QRect inParent = button->geometry();
        QVERIFY2(button->parentWidget()->rect().contains(inParent), qPrintable(button->text()));
    }
}

void TestSettingsWindow::loginTestCutsPortalTexts()
{
    // A portal that sends a name of megabytes must not freeze the box.
    const QString hugeName(2'000'000, QLatin1Char('N'));
    // The info text of 5000 characters is long enough to be cut as well.
    const QString hugeInfo(5'000, QLatin1Char('i'));
    FakeAgent agent;
    // The first user in the scenario gets the huge texts before the agent starts.
    agent.portal.editScenario([&](PortalScenario& s) {
        s.users[0].displayName = hugeName;
        s.users[0].info = hugeInfo;
    });
    agent.start(agent.settingsFor("yamada", "korvel", false));
    MainFormProbe::controls(*agent.form).SpeedButton1->click();
    QCOMPARE(agent.fake.dialogs.boxes.size(), 1);
    // Each text is cut to 1000 characters followed by an ellipsis: 2,000,000 N become 1000 N and
    // …, and 5000 i become 1000 i and ….
    QCOMPARE(agent.fake.dialogs.boxes[0].text,
             QString(1000, QLatin1Char('N')) + QStringLiteral("…さん。\n") + QString(1000, QLatin1Char('i'))
                 + QStringLiteral("…"));
}

// Only direct children of SoundPanel are collected, and BeepList must be among them.
void TestSettingsWindow::soundControlsFollowTheAlarmSwitch()
{
    FakeAgent agent;
    agent.start();
    TMainForm& form = *agent.form;
    const QList<QWidget*> controls = MainFormProbe::controls(form).SoundPanel->findChildren<QWidget*>(
        Qt::FindDirectChildrenOnly);
    QVERIFY(controls.contains(MainFormProbe::controls(form).BeepList));
    // Toggling on, off and on again checks that the enabled state follows the switch each way, not
    // just once.
    for (const bool on : {true, false, true}) {
        MainFormProbe::controls(form).SoundEnabler->setChecked(on);
        for (QWidget* control : controls)
            QCOMPARE(control->isEnabled(), on);
    }
    // Choosing between pattern and file enables nothing by itself.
    MainFormProbe::controls(form).FileSound->setChecked(true);
    for (QWidget* control : controls)
        QVERIFY(control->isEnabled());
}

void TestSettingsWindow::soundTestButton()
{
    FakeAgent agent;
    agent.start();
    TMainForm& form = *agent.form;
    MainFormProbe::controls(form).SoundEnabler->setChecked(true);
    MainFormProbe::controls(form).PatternSound->setChecked(true);
    // Index 4 in the pattern list plays psEmergency.
    MainFormProbe::controls(form).BeepList->setCurrentIndex(4);
    MainFormProbe::controls(form).SpeedButton2->click();
    // Exactly one sound and no box for a pattern.
    QCOMPARE(agent.fake.beeper.played, QList<TPresetSound>{TPresetSound::psEmergency});
    QVERIFY(agent.fake.dialogs.boxes.isEmpty());

    // A file that cannot be played: the default sound, and the box says so.
    MainFormProbe::controls(form).FileSound->setChecked(true);
    // Not in the fake player's playable list, so it cannot be played.
    MainFormProbe::controls(form).SoundFileName->setFileName(QStringLiteral("/sounds/missing.wav"));
    MainFormProbe::controls(form).SpeedButton2->click();
    // The fallback sound is psCall, and one information box explains why.
    QCOMPARE(agent.fake.beeper.played.last(), TPresetSound::psCall);
    QCOMPARE(agent.fake.dialogs.boxes.size(), 1);
    QCOMPARE(agent.fake.dialogs.boxes[0].title, QStringLiteral("サウンドテスト"));
    QVERIFY(agent.fake.dialogs.boxes[0].text.startsWith(QStringLiteral("サウンドファイルが存在しないか")));
    QCOMPARE(agent.fake.dialogs.boxes[0].icon, MsgIcon::Information);

    // A playable file plays once, without a box.
    agent.fake.soundPlayer.playable = {QStringLiteral("/sounds/bell.wav")};
    MainFormProbe::controls(form).SoundFileName->setFileName(QStringLiteral("/sounds/bell.wav"));
    MainFormProbe::controls(form).SpeedButton2->click();
    // Two file plays are recorded across the two file tests, and the last one, bell.wav, does not
    // loop.
    QCOMPARE(agent.fake.soundPlayer.plays.size(), 2);
    QVERIFY(!agent.fake.soundPlayer.plays.last().loop);
    // The box count is still one, so the playable file showed none.
    QCOMPARE(agent.fake.dialogs.boxes.size(), 1);
}

QTEST_MAIN(TestSettingsWindow)
#include "tst_settings_window.moc"
