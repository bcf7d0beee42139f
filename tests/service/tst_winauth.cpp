// The basic-authentication dialog: what it shows, what "登録" stores at once,
// and that every other way out changes nothing.
#include <QtTest>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "app/mainform.h"
#include "core/profile_file.h"
#include "fakes/fake_desktop.h"
#include "fakes/main_form_probe.h"
#include "service/winauth.h"

// Drives the basic-authentication dialog against a main window built on a fake desktop, and checks
// both the window's in-memory credentials, read through MainFormProbe, and the settings file. Each
// test builds its own FakeDesktop and TMainForm, then constructs TWinAuthFrm from the form and its
// winAuthStore, so a dialog shows what the form holds when the dialog is built. Accepting stores
// the typed user and password encrypted in the form and writes the WINAUTH section at once.
// Cancel, Escape and the close box must leave both the form and the file as they were. A read-only
// file checks that a refused write is reported and the dialog still closes.
class TestWinAuth : public QObject {
    Q_OBJECT
private slots:
    void showsTheStoredCredentials();
    void registerStoresEncryptedAtOnce_data();
    void registerStoresEncryptedAtOnce();
    void otherWaysOutChangeNothing_data();
    void otherWaysOutChangeNothing();
    void refusedWriteIsReportedAndTheDialogCloses();
};

void TestWinAuth::showsTheStoredCredentials()
{
    // With no settings file the form's defaults apply, so the user field starts as Administrator
    // and the password empty.
    FakeDesktop fake; // no settings file yet
    TMainForm form(fake.desktop());
    TWinAuthFrm dlg(&form, form.winAuthStore());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("ベーシック認証登録"));
    QCOMPARE(dlg.Label1->text(), QStringLiteral("Webｻｰﾊﾞのﾍﾞｰｼｯｸ認証ﾕｰｻﾞを事前に登録することができます。"));
    QCOMPARE(dlg.Label5->text(), QStringLiteral("ユーザ名"));
    QCOMPARE(dlg.Label6->text(), QStringLiteral("パスワード"));
    QCOMPARE(dlg.UsrEdit->toolTip(), QStringLiteral("Korvelのログインﾕｰｻﾞを指定します"));
    QCOMPARE(dlg.BitBtn1->text(), QStringLiteral("登録"));
    QCOMPARE(dlg.BitBtn2->text(), QStringLiteral("キャンセル"));
    QVERIFY(dlg.BitBtn1->isDefault());
    QCOMPARE(dlg.PwdEdit->echoMode(), QLineEdit::Password);
    // The password character is asked of the edit's own style, so the check holds whatever style
    // the platform picks.
    QCOMPARE(dlg.PwdEdit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, dlg.PwdEdit), int('*'));
    QVERIFY(!dlg.UsrEdit->testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(!dlg.PwdEdit->testAttribute(Qt::WA_InputMethodEnabled));
    QCOMPARE(dlg.UsrEdit->text(), QStringLiteral("Administrator"));
    QCOMPARE(dlg.PwdEdit->text(), QString());

    // The form keeps the credentials encrypted, so values go in through EncryptSetting and the
    // dialog must show them decrypted.
    MainFormProbe::winAuth(form).WinAuthUsr = form.EncryptSetting(QStringLiteral("web"));
    MainFormProbe::winAuth(form).WinAuthPwd = form.EncryptSetting(QStringLiteral("pw"));
    // A second dialog is built after the store changes, so what it shows comes from the store as
    // it is at construction.
    TWinAuthFrm again(&form, form.winAuthStore());
    QCOMPARE(again.UsrEdit->text(), QStringLiteral("web"));
    QCOMPARE(again.PwdEdit->text(), QStringLiteral("pw"));
}

// Two rows: the button with a password padded by spaces, to show nothing is trimmed, and Enter in
// the password field with an empty user, to show that accepting needs no user.
void TestWinAuth::registerStoresEncryptedAtOnce_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("button") << "webuser"
                            << " s3cret " << false;
    QTest::newRow("Enter, empty user") << ""
                                       << "x" << true;
}

void TestWinAuth::registerStoresEncryptedAtOnce()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, byEnter);
    FakeDesktop fake;
    TMainForm form(fake.desktop());
    TWinAuthFrm dlg(&form, form.winAuthStore());
    dlg.show();
    dlg.UsrEdit->setText(user);
    dlg.PwdEdit->setText(password);
    // Enter in the password edit reaches BitBtn1 because it is the dialog's default button.
    if (byEnter)
        QTest::keyClick(dlg.PwdEdit, Qt::Key_Return);
    else
        QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);

    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.isVisible());
    // Taken as typed, held encrypted, and in the file without waiting for a save.
    QCOMPARE(form.DecryptSetting(MainFormProbe::winAuth(form).WinAuthUsr), user);
    QCOMPARE(form.DecryptSetting(MainFormProbe::winAuth(form).WinAuthPwd), password);
    // Proves the held value is not the plain text: " s3cret " is kept only in encrypted form.
    QVERIFY(MainFormProbe::winAuth(form).WinAuthPwd != password);
    // Read back through ProfileFile with the fake's code page; the "?" default appears only if a
    // key is missing, and the comparison then fails.
    ProfileFile file(fake.settingsPath(), *fake.codePage);
    QCOMPARE(file.readString(QStringLiteral("WINAUTH"), QStringLiteral("USR"), QStringLiteral("?")),
             MainFormProbe::winAuth(form).WinAuthUsr);
    QCOMPARE(file.readString(QStringLiteral("WINAUTH"), QStringLiteral("PWD"), QStringLiteral("?")),
             MainFormProbe::winAuth(form).WinAuthPwd);
    // No message box means the write went through without an error being reported.
    QVERIFY(fake.dialogs.boxes.isEmpty());

    // A settings window that reloads the file afterwards keeps them.
    form.LoadSettings();
    // Reopening after LoadSettings shows the values came back from the file, not only from the
    // window's memory.
    TWinAuthFrm reopened(&form, form.winAuthStore());
    QCOMPARE(reopened.UsrEdit->text(), user);
    QCOMPARE(reopened.PwdEdit->text(), password);
}

// One row for each way out other than 登録: the キャンセル button, the Escape key and closing the window.
void TestWinAuth::otherWaysOutChangeNothing_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("キャンセル") << "cancel";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("close box") << "close";
}

void TestWinAuth::otherWaysOutChangeNothing()
{
    QFETCH(QString, way);
    FakeDesktop fake;
    TMainForm form(fake.desktop());
    // Snapshots of the stored, still encrypted values, compared verbatim afterwards.
    const QString usr = MainFormProbe::winAuth(form).WinAuthUsr;
    const QString pwd = MainFormProbe::winAuth(form).WinAuthPwd;
    // Whether a file exists before the dialog opens is recorded, and only the same state is
    // demanded afterwards.
    const bool fileExisted = QFile::exists(fake.settingsPath());
    TWinAuthFrm dlg(&form, form.winAuthStore());
    dlg.show();
    dlg.UsrEdit->setText(QStringLiteral("changed"));
    dlg.PwdEdit->setText(QStringLiteral("changed"));
    if (way == u"cancel")
        QTest::mouseClick(dlg.BitBtn2, Qt::LeftButton);
    else if (way == u"escape")
        QTest::keyClick(&dlg, Qt::Key_Escape);
    else
        dlg.close();
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(!dlg.isVisible());
    QCOMPARE(MainFormProbe::winAuth(form).WinAuthUsr, usr);
    QCOMPARE(MainFormProbe::winAuth(form).WinAuthPwd, pwd);
    QCOMPARE(QFile::exists(fake.settingsPath()), fileExisted);
    // When a file exists it must hold no WINAUTH section, since only 登録 writes one.
    if (fileExisted) {
        ProfileFile file(fake.settingsPath(), *fake.codePage);
        QVERIFY(!file.sectionExists(QStringLiteral("WINAUTH")));
    }
}

void TestWinAuth::refusedWriteIsReportedAndTheDialogCloses()
{
    FakeDesktop fake;
    {
        QFile f(fake.settingsPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[SETTING]\r\nURL=http://host/korvel\r\n");
    }
    // Owner read only: the file still loads, but opening it for writing fails.
    QFile::setPermissions(fake.settingsPath(), QFileDevice::ReadOwner);
    TMainForm form(fake.desktop());
    // Boxes shown while the form loaded are dropped, so the count below sees only what the dialog
    // caused.
    fake.dialogs.boxes.clear();
    TWinAuthFrm dlg(&form, form.winAuthStore());
    dlg.show();
    dlg.UsrEdit->setText(QStringLiteral("webuser"));
    QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);

    // Exactly one box, the write error with an error icon; its text is printed if the check fails.
    QCOMPARE(fake.dialogs.boxes.size(), 1);
    QVERIFY2(fake.dialogs.boxes[0].text.contains(QStringLiteral("に書き込めません")),
             qPrintable(fake.dialogs.boxes[0].text));
    QCOMPARE(fake.dialogs.boxes[0].icon, MsgIcon::Error);
    // The failure is reported, yet the dialog still counts as accepted and is hidden.
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.isVisible());
    // The window's own copy is already updated; the next request uses it.
    QCOMPARE(form.DecryptSetting(MainFormProbe::winAuth(form).WinAuthUsr), QStringLiteral("webuser"));
}

QTEST_MAIN(TestWinAuth)
#include "tst_winauth.moc"
