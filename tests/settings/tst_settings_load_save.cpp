// LoadSettings and SaveSettings through the real main window and a real file.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "app/mainform.h"
#include "core/password_codec.h"
#include "core/profile_file.h"
#include "fakes/fake_desktop.h"
#include "fakes/main_form_probe.h"
#include "settings/file_name_edit.h"

namespace {

// Checks LoadSettings and SaveSettings end to end. Each test gets a FakeDesktop with its own
// settings path, may write raw bytes there with writeFile, builds a TMainForm that loads that
// file, and reads the controls back through MainFormProbe. The shown helper flattens every control
// into a key/value map that is compared against Defaults, so a load_data row lists only the keys
// it changes. Save tests read the file back as bytes with readFile to check key order, line
// endings, code page, clamping, and that values the user did not change keep their bytes.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Yields an empty QByteArray if the file cannot be opened, so any comparison with expected content
// then fails.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// What the settings window shows, in one line per control, so a table row can
// name just the values it is about.
QMap<QString, QString> shown(const TMainForm& form)
{
    const SettingsControls& c = MainFormProbe::controls(form);
    // The basic-authentication pair is held encrypted in the form, so it is decrypted here to
    // compare as plain text.
    const WinAuthCredentials& winAuth = MainFormProbe::winAuth(form);
    // Check states become "0" or "1" through QString::number on a bool.
    return {
        {"URL", c.URLEdit->text()},
        {"USR", c.UsrEdit->text()},
        {"PWD", c.PwdEdit->text()},
        {"AUTOLOGIN", QString::number(c.AutoLogin->isChecked())},
        {"AUTOCHK", QString::number(c.TimerEnabler->isChecked())},
        {"AUTOPOP3", QString::number(c.Pop3Checker->isChecked())},
        {"INTERVAL", QString::number(c.TimerSpin->value())},
        {"SOUND", QString::number(c.SoundEnabler->isChecked())},
        {"PATTERN", QString::number(c.PatternSound->isChecked())},
        {"FILESOUND", QString::number(c.FileSound->isChecked())},
        {"NO", QString::number(c.BeepList->currentIndex())},
        {"FILENAME", c.SoundFileName->fileName()},
        {"SOUNDTIMER", QString::number(c.SoundTimerSpin->value())},
        {"SCHALERM", QString::number(c.SchedChk->isChecked())},
        {"SCHALERMH", c.HourEdit->text()},
        {"SCHALERMM", c.MinuteEdit->text()},
        {"IDLECHK", QString::number(c.IdleCheck->isChecked())},
        {"IDLETIMER", QString::number(c.IdleMinute->value())},
        {"WINAUTHUSR", form.DecryptSetting(winAuth.WinAuthUsr)},
        {"WINAUTHPWD", form.DecryptSetting(winAuth.WinAuthPwd)},
    };
}

// What a form shows with no settings file; load() walks this map and looks each key up in shown's
// result, so every key must exist in both.
const QMap<QString, QString> Defaults = {
    {"URL", "http://"},
    {"USR", ""},
    {"PWD", ""},
    {"AUTOLOGIN", "0"},
    {"AUTOCHK", "0"},
    {"AUTOPOP3", "0"},
    {"INTERVAL", "10"},
    {"SOUND", "0"},
    {"PATTERN", "1"},
    {"FILESOUND", "0"},
    {"NO", "0"},
    {"FILENAME", ""},
    {"SOUNDTIMER", "5"},
    {"SCHALERM", "0"},
    {"SCHALERMH", "00"},
    {"SCHALERMM", "10"},
    {"IDLECHK", "0"},
    {"IDLETIMER", "10"},
    {"WINAUTHUSR", "Administrator"},
    {"WINAUTHPWD", ""},
};

} // namespace

class TestSettingsLoadSave : public QObject {
    Q_OBJECT
private slots:
    void load_data();
    void load();
    void saveWritesEveryKeyInOrder();
    void clampedValuesAreSavedClamped();
    void emptyPasswordIsAnEmptyLine();
    void missingSoundFileStaysChosen();
    void fileFromWindowsKeepsItsBytes();
};

void TestSettingsLoadSave::load_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QVariantMap>("expected"); // only what differs from the defaults

    // An empty file column means no file is written at all, not an empty file.
    QTest::newRow("no file") << QByteArray() << QVariantMap{};
    // INTERVAL is clamped into a range whose ends these rows show: 1 loads as 3 and 500 as 180.
    QTest::newRow("interval 1 -> 3") << QByteArray("[AUTOCHK]\nINTERVAL=1\n") << QVariantMap{{"INTERVAL", "3"}};
    QTest::newRow("interval 500 -> 180") << QByteArray("[AUTOCHK]\nINTERVAL=500\n") << QVariantMap{{"INTERVAL", "180"}};
    // 2, 0x10 and $10 each check the box, while abc and 256 below leave it unchecked.
    QTest::newRow("flag 2") << QByteArray("[SETTING]\nAUTOLOGIN=2\n") << QVariantMap{{"AUTOLOGIN", "1"}};
    QTest::newRow("flag 0x10") << QByteArray("[SETTING]\nAUTOCHK=0x10\n") << QVariantMap{{"AUTOCHK", "1"}};
    QTest::newRow("flag $10") << QByteArray("[SETTING]\nIDLECHK=$10\n") << QVariantMap{{"IDLECHK", "1"}};
    QTest::newRow("flag abc") << QByteArray("[SETTING]\nSOUND=abc\n") << QVariantMap{};
    QTest::newRow("flag 256") << QByteArray("[SETTING]\nSCHALERM=256\n") << QVariantMap{};
    // PATTERN=0 selects the file radio button, NO=3 picks the fourth list entry, and TIMER=99 is
    // clamped to 60 for the sound timer.
    QTest::newRow("pattern 0 chooses the file")
        << QByteArray("[SOUND]\nPATTERN=0\nNO=3\nTIMER=99\n")
        << QVariantMap{{"PATTERN", "0"}, {"FILESOUND", "1"}, {"NO", "3"}, {"SOUNDTIMER", "60"}};
    // The idle minutes have a lower bound of 5, so 2 loads as 5.
    QTest::newRow("idle minutes clamp") << QByteArray("[IDLECHK]\nTIMER=2\n") << QVariantMap{{"IDLETIMER", "5"}};
    // USR is trimmed of its spaces, an empty WINAUTH USR replaces the Administrator default, and
    // both encrypted PWD values decode to password.
    QTest::newRow("stored passwords")
        << QByteArray("[SETTING]\nUSR= taro \nPWD=gjLFQ85bTMI=\n[WINAUTH]\nUSR=\nPWD=gjLFQ85bTMI=\n")
        << QVariantMap{{"USR", "taro"}, {"PWD", "password"}, {"WINAUTHUSR", ""}, {"WINAUTHPWD", "password"}};
    // A password encrypted elsewhere must not load as empty; the garbled marker accepts any
    // non-empty result other than secret.
    QTest::newRow("password from another computer")
        << QByteArray("[SETTING]\nPWD=G0xDfepc\n") << QVariantMap{{"PWD", "<garbled>"}};
}

void TestSettingsLoadSave::load()
{
    QFETCH(QByteArray, file);
    QFETCH(QVariantMap, expected);
    FakeDesktop fake;
    // Writing only non-empty data keeps the no-file row truly without a file.
    if (!file.isEmpty())
        writeFile(fake.settingsPath(), file);
    TMainForm form(fake.desktop());
    const auto values = shown(form);
    // Walking Defaults rather than expected checks every control in each row; expected overrides
    // only the keys it names.
    for (auto it = Defaults.begin(); it != Defaults.end(); ++it) {
        const QString want = expected.value(it.key(), it.value()).toString();
        if (want == QLatin1String("<garbled>"))
            QVERIFY2(values[it.key()] != QLatin1String("secret") && !values[it.key()].isEmpty(), qPrintable(it.key()));
        else
            QVERIFY2(values[it.key()] == want, qPrintable(it.key() + ": " + values[it.key()] + " != " + want));
    }
    if (file.isEmpty())
        QVERIFY(!QFile::exists(fake.settingsPath())); // loading never creates the file
}

// The expected bytes pin section order, key order within each section and LF endings for a file
// created from scratch.
void TestSettingsLoadSave::saveWritesEveryKeyInOrder()
{
    FakeDesktop fake;
    TMainForm form(fake.desktop());
    MainFormProbe::controls(form).URLEdit->setText(QStringLiteral("http://portal.example.jp/korvel"));
    MainFormProbe::controls(form).UsrEdit->setText(QStringLiteral("taro"));
    MainFormProbe::controls(form).PwdEdit->setText(QStringLiteral("password"));
    MainFormProbe::controls(form).TimerEnabler->setChecked(true);
    MainFormProbe::controls(form).FileSound->setChecked(true);
    // An index of -1 clears the choice, and NO=-1 below shows it is saved as it is.
    MainFormProbe::controls(form).BeepList->setCurrentIndex(-1);
    form.SaveSettings();
    // Keys left at their defaults are still written, such as AUTOPOP3=0 and SCHALERMH=00, and no
    // WINAUTH section appears.
    QCOMPARE(readFile(fake.settingsPath()),
             QByteArray("[SETTING]\nURL=http://portal.example.jp/korvel\nUSR=taro\nPWD=gjLFQ85bTMI=\n"
                        "AUTOLOGIN=0\nAUTOCHK=1\nAUTOPOP3=0\nSOUND=0\nSCHALERM=0\nSCHALERMH=00\n"
                        "SCHALERMM=10\nIDLECHK=0\n"
                        "[AUTOCHK]\nINTERVAL=10\n"
                        "[SOUND]\nPATTERN=0\nNO=-1\nFILENAME=\nTIMER=5\n"
                        "[IDLECHK]\nTIMER=10\n"));
}

// A file INTERVAL of 1 shows as 3, and that clamped 3 is what a save writes back.
void TestSettingsLoadSave::clampedValuesAreSavedClamped()
{
    FakeDesktop fake;
    writeFile(fake.settingsPath(), "[AUTOCHK]\nINTERVAL=1\n");
    TMainForm form(fake.desktop());
    form.SaveSettings();
    // The default 0 would come back only if the key were missing.
    QCOMPARE(ProfileFile(fake.settingsPath(), *fake.codePage).readInteger("AUTOCHK", "INTERVAL", 0), 3);
}

// An empty password is saved as a bare key and loads back as empty.
void TestSettingsLoadSave::emptyPasswordIsAnEmptyLine()
{
    FakeDesktop fake;
    TMainForm form(fake.desktop());
    MainFormProbe::controls(form).PwdEdit->clear();
    form.SaveSettings();
    QVERIFY(readFile(fake.settingsPath()).contains("\nPWD=\n"));
    MainFormProbe::controls(form).PwdEdit->setText(QStringLiteral("typed"));
    // Loading replaces the typed text, so an empty saved value reaches the control rather than
    // being skipped.
    form.LoadSettings();
    QCOMPARE(MainFormProbe::controls(form).PwdEdit->text(), QString());
}

// A sound file that is not there at start (a drive mounted later, a share
// not yet connected) stays chosen: the alarm itself falls back to the pattern
// sound while the file cannot be played.
void TestSettingsLoadSave::missingSoundFileStaysChosen()
{
    FakeDesktop fake;
    // The path lies inside the fake directory, but its folder is never created, so the file does
    // not exist at load.
    const QString later = fake.dir.filePath(QStringLiteral("mounted-later/着信.wav"));
    // Built as UTF-8 bytes with LF endings; the saved file must start with exactly these bytes.
    const QByteArray file = "[SOUND]\nPATTERN=0\nFILENAME=" + later.toUtf8() + "\n";
    writeFile(fake.settingsPath(), file);
    TMainForm form(fake.desktop());
    // The missing file is still shown and the file radio stays selected instead of falling back to
    // the pattern.
    QCOMPARE(MainFormProbe::controls(form).SoundFileName->fileName(), later);
    QVERIFY(MainFormProbe::controls(form).FileSound->isChecked());
    QVERIFY(!MainFormProbe::controls(form).PatternSound->isChecked());
    form.SaveSettings();
    const QByteArray saved = readFile(fake.settingsPath());
    // The saved text must begin with the original section unchanged, and is printed on failure.
    QVERIFY2(saved.startsWith(file), saved.constData());
    QVERIFY(saved.contains("\nPATTERN=0\n"));
}

// A settings file brought from a Japanese Windows system is in its code
// page: it reads as the user wrote it, and a save keeps the bytes of every
// value it does not change.
void TestSettingsLoadSave::fileFromWindowsKeepsItsBytes()
{
    FakeDesktop fake;
    // CP932 encodes the test strings, so the file holds bytes that are not UTF-8.
    const std::unique_ptr<CodePage> cp932 = MakeCodePage("CP932");
    const QString wav = fake.dir.filePath(QStringLiteral("着信音.wav"));
    // A real file, so FILENAME points at something that exists.
    writeFile(wav, "RIFF");
    // CRLF endings and a DESTINATION section that no control in shown reads are included, to check
    // both survive a save.
    const QByteArray file = "[SETTING]\r\nURL=http://portal/top\r\nUSR=" + cp932->fromUnicode(QStringLiteral("山田"))
        + "\r\n[SOUND]\r\nPATTERN=0\r\nFILENAME=" + cp932->fromUnicode(wav) + "\r\n[DESTINATION]\r\n1="
        + cp932->fromUnicode(QStringLiteral("第3会議室")) + "\r\n";
    writeFile(fake.settingsPath(), file);
    TMainForm form(fake.desktop());
    const SettingsControls& c = MainFormProbe::controls(form);
    QCOMPARE(c.UsrEdit->text(), QStringLiteral("山田"));
    QCOMPARE(c.SoundFileName->fileName(), wav);
    QVERIFY(c.FileSound->isChecked());
    form.SaveSettings();
    const QByteArray saved = readFile(fake.settingsPath());
    // Splitting on LF leaves each line ending in CR, so every original line must reappear with its
    // CRLF, byte for byte.
    for (const QByteArray& line : file.split('\n'))
        QVERIFY2(saved.contains(line + '\n'), line.constData());
    // PATTERN is written with the file's CRLF ending too.
    QVERIFY(saved.contains("\r\nPATTERN=0\r\n"));

    // A value the user changes is written in the file's own code page.
    c.UsrEdit->setText(QStringLiteral("佐藤"));
    // Saving after the change must encode the new name in CP932, not UTF-8.
    form.SaveSettings();
    QVERIFY(readFile(fake.settingsPath()).contains("\r\nUSR=" + cp932->fromUnicode(QStringLiteral("佐藤")) + "\r\n"));
    // Reloading decodes the bytes just written, closing the round trip.
    form.LoadSettings();
    QCOMPARE(c.UsrEdit->text(), QStringLiteral("佐藤"));
}

QTEST_MAIN(TestSettingsLoadSave)
#include "tst_settings_load_save.moc"
