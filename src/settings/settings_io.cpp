// Copying the settings file into the settings window's controls and back. The
// controls are the live settings: each value is put in as if the user had set it,
// so the handlers of the controls it changes run at once.
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "app/main.h"
#include "settings/file_name_edit.h"
#include "settings/password_codec.h"
#include "settings/profile_file.h"
#include "settings/settings_keys.h"
#include "settings/settings_texts.h"

using namespace SettingsKeys;

QString TMainForm::EncryptSetting(const QString& plain) const
{
    return ::EncryptSetting(plain, desktop_.keyPhrase, *desktop_.codePage);
}

QString TMainForm::DecryptSetting(const QString& stored) const
{
    return ::DecryptSetting(stored, desktop_.keyPhrase, *desktop_.codePage);
}

void TMainForm::LoadSettings()
{
    const ProfileFile& ini = *settingsFile_;
    URLEdit->setText(ini.readString(SETTING, URL, SettingsTexts::DefaultUrl));
    UsrEdit->setText(ini.readString(SETTING, USR, QString()));
    PwdEdit->setText(DecryptSetting(ini.readString(SETTING, PWD, QString())));
    AutoLogin->setChecked(ini.readBool(SETTING, AUTOLOGIN, false));
    TimerEnabler->setChecked(ini.readBool(SETTING, AUTOCHK, false));
    Pop3Checker->setChecked(ini.readBool(SETTING, AUTOPOP3, false));
    TimerSpin->setValue(ini.readInteger(AUTOCHK, INTERVAL, 10)); // the box clamps to 3..180
    SoundEnabler->setChecked(ini.readBool(SETTING, SOUND, false));
    const bool pattern = ini.readInteger(SOUND, PATTERN, 1) == 1;
    PatternSound->setChecked(pattern);
    FileSound->setChecked(!pattern);
    BeepList->setCurrentIndex(ini.readInteger(SOUND, NO, 0));
    SoundFileName->setFileName(ini.readString(SOUND, FILENAME, QString()));
    SoundTimerSpin->setValue(ini.readInteger(SOUND, TIMER, 5));
    // A sound file that went away falls back to the pattern sound.
    if (!SoundFileName->fileName().isEmpty() && !QFileInfo::exists(SoundFileName->fileName())) {
        SoundFileName->setFileName(QString());
        FileSound->setChecked(false);
        PatternSound->setChecked(true);
    }
    SchedChk->setChecked(ini.readBool(SETTING, SCHALERM, false));
    HourEdit->setText(ini.readString(SETTING, SCHALERMH, QStringLiteral("00")));
    MinuteEdit->setText(ini.readString(SETTING, SCHALERMM, QStringLiteral("10")));
    IdleCheck->setChecked(ini.readBool(SETTING, IDLECHK, false));
    IdleMinute->setValue(ini.readInteger(IDLECHK, TIMER, 10));
    WinAuthUsr = ini.readString(WINAUTH, USR, EncryptSetting(SettingsTexts::DefaultAuthUser));
    WinAuthPwd = ini.readString(WINAUTH, PWD, QString());
}

void TMainForm::SaveSettings()
{
    ProfileFile& ini = *settingsFile_;
    ini.writeString(SETTING, URL, URLEdit->text());
    ini.writeString(SETTING, USR, UsrEdit->text());
    ini.writeString(SETTING, PWD, EncryptSetting(PwdEdit->text()));
    ini.writeBool(SETTING, AUTOLOGIN, AutoLogin->isChecked());
    ini.writeBool(SETTING, AUTOCHK, TimerEnabler->isChecked());
    ini.writeBool(SETTING, AUTOPOP3, Pop3Checker->isChecked());
    ini.writeInteger(AUTOCHK, INTERVAL, TimerSpin->value());
    ini.writeBool(SETTING, SOUND, SoundEnabler->isChecked());
    ini.writeInteger(SOUND, PATTERN, PatternSound->isChecked() ? 1 : 0);
    ini.writeInteger(SOUND, NO, BeepList->currentIndex());
    ini.writeString(SOUND, FILENAME, SoundFileName->fileName());
    ini.writeInteger(SOUND, TIMER, SoundTimerSpin->value());
    ini.writeBool(SETTING, SCHALERM, SchedChk->isChecked());
    ini.writeString(SETTING, SCHALERMH, HourEdit->text());
    ini.writeString(SETTING, SCHALERMM, MinuteEdit->text());
    ini.writeBool(SETTING, IDLECHK, IdleCheck->isChecked());
    ini.writeInteger(IDLECHK, TIMER, IdleMinute->value());
}
