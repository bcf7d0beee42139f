// The controls are the live settings: the file is copied into them through
// their setters, so their change handlers run as if the user had typed.
#include "settings/settings_io.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "core/password_codec.h"
#include "core/profile_file.h"
#include "settings/file_name_edit.h"
#include "settings/settings_keys.h"
#include "settings/settings_texts.h"
#include "settings/settings_window.h"

using namespace SettingsKeys;

void LoadSettingsInto(SettingsControls& c, const Profile& ini, const SettingCipher& cipher)
{
    c.URLEdit->setText(ini.readString(SETTING, URL, SettingsTexts::DefaultUrl));
    c.UsrEdit->setText(ini.readString(SETTING, USR, QString()));
    c.PwdEdit->setText(cipher.decrypt(ini.readString(SETTING, PWD, QString())));
    c.AutoLogin->setChecked(ini.readBool(SETTING, AUTOLOGIN, false));
    c.TimerEnabler->setChecked(ini.readBool(SETTING, AUTOCHK, false));
    c.Pop3Checker->setChecked(ini.readBool(SETTING, AUTOPOP3, false));
    c.TimerSpin->setValue(ini.readInteger(AUTOCHK, INTERVAL, 10)); // the box clamps to 3..180
    c.SoundEnabler->setChecked(ini.readBool(SETTING, SOUND, false));
    const bool pattern = ini.readInteger(SOUND, PATTERN, 1) == 1;
    c.PatternSound->setChecked(pattern);
    c.FileSound->setChecked(!pattern);
    c.BeepList->setCurrentIndex(ini.readInteger(SOUND, NO, 0));
    c.SoundFileName->setFileName(ini.readString(SOUND, FILENAME, QString()));
    c.SoundTimerSpin->setValue(ini.readInteger(SOUND, TIMER, 5));
    // A sound file that is not there now stays chosen: it may be on a drive
    // or a share that comes later. The alarm plays the pattern sound for as
    // long as the file cannot be played.
    c.SchedChk->setChecked(ini.readBool(SETTING, SCHALERM, false));
    c.HourEdit->setText(ini.readString(SETTING, SCHALERMH, QStringLiteral("00")));
    c.MinuteEdit->setText(ini.readString(SETTING, SCHALERMM, QStringLiteral("10")));
    c.IdleCheck->setChecked(ini.readBool(SETTING, IDLECHK, false));
    c.IdleMinute->setValue(ini.readInteger(IDLECHK, TIMER, 10));
}

void SaveSettingsFrom(const SettingsControls& c, Profile& ini, const SettingCipher& cipher)
{
    ini.writeString(SETTING, URL, c.URLEdit->text());
    ini.writeString(SETTING, USR, c.UsrEdit->text());
    ini.writeString(SETTING, PWD, cipher.encrypt(c.PwdEdit->text()));
    ini.writeBool(SETTING, AUTOLOGIN, c.AutoLogin->isChecked());
    ini.writeBool(SETTING, AUTOCHK, c.TimerEnabler->isChecked());
    ini.writeBool(SETTING, AUTOPOP3, c.Pop3Checker->isChecked());
    ini.writeInteger(AUTOCHK, INTERVAL, c.TimerSpin->value());
    ini.writeBool(SETTING, SOUND, c.SoundEnabler->isChecked());
    ini.writeInteger(SOUND, PATTERN, c.PatternSound->isChecked() ? 1 : 0);
    ini.writeInteger(SOUND, NO, c.BeepList->currentIndex());
    ini.writeString(SOUND, FILENAME, c.SoundFileName->fileName());
    ini.writeInteger(SOUND, TIMER, c.SoundTimerSpin->value());
    ini.writeBool(SETTING, SCHALERM, c.SchedChk->isChecked());
    ini.writeString(SETTING, SCHALERMH, c.HourEdit->text());
    ini.writeString(SETTING, SCHALERMM, c.MinuteEdit->text());
    ini.writeBool(SETTING, IDLECHK, c.IdleCheck->isChecked());
    ini.writeInteger(IDLECHK, TIMER, c.IdleMinute->value());
}
