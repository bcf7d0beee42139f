// The main window's start and close sequences, driven directly with test doubles.
#include <QtTest>

#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include "app/mainform.h"
#include "fakes/fake_desktop.h"
#include "fakes/main_form_probe.h"

// Each slot builds its own FakeDesktop and TMainForm, so no state carries from one test to the
// next. Results are read back through the fake's recorders and through MainFormProbe, which
// reaches the form's internals.
class TestMainForm : public QObject {
    Q_OBJECT
private slots:
    void creationPausesAndSetsTheCaption();
    void authButtonVisibility_data();
    void authButtonVisibility();
    void closingTheWindowOnlyHidesIt();
    void exitSavesTheSettings();
    void refusedSaveKeepsTheAgentRunning();
    void endOfSessionClosesWithoutTheExitCommand();
    void destroyedWhileAFieldHasTheFocus_data();
    void destroyedWhileAFieldHasTheFocus();
};

void TestMainForm::creationPausesAndSetsTheCaption()
{
    FakeDesktop fake;
    TMainForm form(fake.desktop());
    // Creation must ask the fake for exactly one pause, of 500; a second pause or any other length
    // fails the comparison.
    QCOMPARE(fake.pause.pauses, QList<int>{500});
    QCOMPARE(form.windowTitle(), QStringLiteral("Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ"));
    QVERIFY(form.isVisible()); // nothing stored yet: the settings window opens
    // An ordinary window (task bar, Alt+Tab), not a tool window, which
    // window managers hide while another program is active.
    QCOMPARE(form.windowFlags() & Qt::WindowType_Mask, Qt::Window);
    // Both the close and the minimise button hints must be absent from the window flags.
    QVERIFY(!(form.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)));
    // Right after construction the probe checks three things: the unreachable warning is armed,
    // idle auto-away is off, and the tray reports a notification service.
    QVERIFY(MainFormProbe::warnUnreachable(form));
    QVERIFY(!MainFormProbe::idle(form).AutoAway());
    QVERIFY(MainFormProbe::tray(form).HasNotificationService());
}

void TestMainForm::authButtonVisibility_data()
{
    QTest::addColumn<QVariant>("user");
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<bool>("visible");
    // Per these rows, the button shows when the user name matches administrator in any letter case
    // or when the system reports administrator rights. An unreadable name hides it even when those
    // rights are reported.
    QTest::newRow("ordinary user") << QVariant("tester") << false << false;
    QTest::newRow("Administrator any case") << QVariant("aDMINistrator") << false << true;
    QTest::newRow("system administrator") << QVariant("root") << true << true;
    QTest::newRow("name unreadable") << QVariant() << true << false;
}

void TestMainForm::authButtonVisibility()
{
    QFETCH(QVariant, user);
    QFETCH(bool, administrator);
    QFETCH(bool, visible);
    FakeDesktop fake;
    // An invalid QVariant becomes std::nullopt, so the fake reports no user name at all rather
    // than an empty one.
    fake.system.user = user.isValid() ? std::optional<QString>(user.toString()) : std::nullopt;
    fake.system.administrator = administrator;
    TMainForm form(fake.desktop());
    // isVisibleTo(&form) checks the button relative to the form, so the result holds even though
    // the form itself may not be shown.
    QCOMPARE(MainFormProbe::controls(form).AuthUserBtn->isVisibleTo(&form), visible);
}

void TestMainForm::closingTheWindowOnlyHidesIt()
{
    FakeDesktop fake;
    TMainForm form(fake.desktop());
    form.show();
    // close() returns false because the close event is ignored. The form stays alive and only
    // hidden, closed() stays false, and no settings file is written.
    QVERIFY(form.close() == false);
    QVERIFY(!form.isVisible());
    QVERIFY(!form.closed());
    QVERIFY(!QFile::exists(fake.settingsPath()));
}

void TestMainForm::exitSavesTheSettings()
{
    FakeDesktop fake;
    TMainForm form(fake.desktop());
    // Both timers are started by hand so the test can see END1Click stop them.
    MainFormProbe::timer1(form)->start(600000);
    MainFormProbe::activeChkTimer(form)->start();
    form.END1Click();
    QVERIFY(form.closed());
    QVERIFY(!MainFormProbe::timer1(form)->isActive());
    QVERIFY(!MainFormProbe::activeChkTimer(form)->isActive());
    QVERIFY(QFile::exists(fake.settingsPath()));
    QVERIFY(fake.dialogs.boxes.isEmpty());
}

void TestMainForm::refusedSaveKeepsTheAgentRunning()
{
    FakeDesktop fake;
    {
        QFile f(fake.settingsPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[SETTING]\nURL=http://h/f\n");
    }
    // With only the owner's read permission the save at exit fails, which must block the exit.
    QFile::setPermissions(fake.settingsPath(), QFileDevice::ReadOwner);
    TMainForm form(fake.desktop());
    form.END1Click();
    QVERIFY(!form.closed());
    QCOMPARE(fake.dialogs.boxes.size(), 1);
    QCOMPARE(fake.dialogs.boxes[0].title, QStringLiteral("Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ"));
    QCOMPARE(fake.dialogs.boxes[0].text, fake.settingsPath() + QStringLiteral(" に書き込めません."));
    QCOMPARE(fake.dialogs.boxes[0].icon, MsgIcon::Error);
    QVERIFY(!MainFormProbe::closeRequested(form)); // the exit command can be given again
    QFile f(fake.settingsPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file must be byte-for-byte unchanged: the refused save may neither truncate it nor
    // partly rewrite it.
    QCOMPARE(f.readAll(), QByteArray("[SETTING]\nURL=http://h/f\n"));

    // Once the file may be written again, the next exit goes through.
    QFile::setPermissions(fake.settingsPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The same form exits on the second attempt, so a refused exit leaves nothing behind that
    // blocks a later one.
    form.END1Click();
    QVERIFY(form.closed());
}

void TestMainForm::endOfSessionClosesWithoutTheExitCommand()
{
    FakeDesktop fake;
    TMainForm form(fake.desktop());
    form.show();
    // WMEndSession alone closes and saves, with no box, while the window is still shown.
    form.WMEndSession();
    QVERIFY(form.closed());
    QVERIFY(QFile::exists(fake.settingsPath()));
    QVERIFY(fake.dialogs.boxes.isEmpty());
}

void TestMainForm::destroyedWhileAFieldHasTheFocus_data()
{
    QTest::addColumn<QString>("field");
    // Rows name widgets by object name and findChild looks them up, so a renamed widget fails the
    // QVERIFY instead of passing unnoticed.
    QTest::newRow("URL") << "URLEdit";
    QTest::newRow("idle minutes") << "IdleMinute";
}

void TestMainForm::destroyedWhileAFieldHasTheFocus()
{
    // The field loses its focus while the window goes down; its handler must
    // not run on a half-destroyed window (the sanitizer build catches it).
    QFETCH(QString, field);
    FakeDesktop fake;
    auto form = std::make_unique<TMainForm>(fake.desktop());
    form->show();
    // The form is made the active window so that setFocus gives real keyboard focus, which
    // hasFocus then confirms.
    QApplication::setActiveWindow(form.get());
    MainFormProbe::controls(*form).URLEdit->setText(QStringLiteral("portal.example.jp/korvel"));
    auto* widget = form->findChild<QWidget*>(field);
    QVERIFY(widget);
    widget->setFocus();
    QVERIFY(widget->hasFocus());
    // Resetting the pointer destroys the form while the chosen field still holds the focus. The
    // final check requires that no message box opens during that teardown.
    form.reset();
    QVERIFY(fake.dialogs.boxes.isEmpty());
}

QTEST_MAIN(TestMainForm)
#include "tst_main_form.moc"
