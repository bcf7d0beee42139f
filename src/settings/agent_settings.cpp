/*
 * Maps the agent's settings between the settings file and an AgentSettings value, key by key, and
 * each read gives the default used when its key is missing. Reading forces the numbers into their
 * ranges and turns a beep number outside the pattern list into -1. Writing stores the fields as
 * they are and encrypts the password with the same cipher that reading decrypts with. Writes go
 * one key at a time, in the order shown.
 */
#include "settings/agent_settings.h"

#include <algorithm>

#include "core/password_codec.h"
#include "core/profile_file.h"
#include "settings/settings_keys.h"
#include "settings/settings_window_texts.h"

using namespace SettingsKeys;

AgentSettings ReadAgentSettings(const Profile& ini, const SettingCipher& cipher)
{
    AgentSettings s;
    s.portalUrl = ini.readString(SETTING, URL, SettingsTexts::DefaultUrl);
    s.userName = ini.readString(SETTING, USR, QString());
    s.password = cipher.decrypt(ini.readString(SETTING, PWD, QString()));
    s.autoLogin = ini.readBool(SETTING, AUTOLOGIN, false);
    s.autoCheck = ini.readBool(SETTING, AUTOCHK, false);
    s.checkPop3 = ini.readBool(SETTING, AUTOPOP3, false);
    // The interval lives in the AUTOCHK section; a stored 1 reads as 3, and 500 reads as 180.
    s.pollingMinutes = std::clamp(ini.readInteger(AUTOCHK, INTERVAL, 10), 3, 180);
    s.alarmEnabled = ini.readBool(SETTING, SOUND, false);
    // Any PATTERN other than 1 (0, 2, -1) selects the sound file instead of the tone pattern.
    s.patternAlarm = ini.readInteger(SOUND, PATTERN, 1) == 1;
    const int beep = ini.readInteger(SOUND, NO, 0);
    // With, say, three beep names, a stored 2 is kept, while 3 or -1 become -1.
    s.beepIndex = beep >= 0 && beep < SettingsWindowTexts::BeepNames.size() ? beep : -1;
    // A sound file that is not there now stays chosen: it may be on a drive
    // or a share that comes later. The alarm plays the pattern sound for as
    // long as the file cannot be played.
    s.alarmSoundFile = ini.readString(SOUND, FILENAME, QString());
    s.alarmSeconds = std::clamp(ini.readInteger(SOUND, TIMER, 5), 1, 60);
    s.scheduleNotices = ini.readBool(SETTING, SCHALERM, false);
    s.scheduleLeadHours = ini.readString(SETTING, SCHALERMH, QStringLiteral("00"));
    s.scheduleLeadMinutes = ini.readString(SETTING, SCHALERMM, QStringLiteral("10"));
    s.idleCheck = ini.readBool(SETTING, IDLECHK, false);
    s.idleMinutes = std::clamp(ini.readInteger(IDLECHK, TIMER, 10), 5, 180);
    // Nothing is being typed yet, so the typed limit starts equal to the stored one.
    s.idleMinutesAsTyped = s.idleMinutes;
    return s;
}

void WriteAgentSettings(const AgentSettings& s, Profile& ini, const SettingCipher& cipher)
{
    ini.writeString(SETTING, URL, s.portalUrl);
    ini.writeString(SETTING, USR, s.userName);
    ini.writeString(SETTING, PWD, cipher.encrypt(s.password));
    ini.writeBool(SETTING, AUTOLOGIN, s.autoLogin);
    ini.writeBool(SETTING, AUTOCHK, s.autoCheck);
    ini.writeBool(SETTING, AUTOPOP3, s.checkPop3);
    ini.writeInteger(AUTOCHK, INTERVAL, s.pollingMinutes);
    ini.writeBool(SETTING, SOUND, s.alarmEnabled);
    ini.writeInteger(SOUND, PATTERN, s.patternAlarm ? 1 : 0);
    // A -1 for no pattern is written as is, and reading it back gives -1 again.
    ini.writeInteger(SOUND, NO, s.beepIndex);
    ini.writeString(SOUND, FILENAME, s.alarmSoundFile);
    ini.writeInteger(SOUND, TIMER, s.alarmSeconds);
    ini.writeBool(SETTING, SCHALERM, s.scheduleNotices);
    ini.writeString(SETTING, SCHALERMH, s.scheduleLeadHours);
    ini.writeString(SETTING, SCHALERMM, s.scheduleLeadMinutes);
    ini.writeBool(SETTING, IDLECHK, s.idleCheck);
    ini.writeInteger(IDLECHK, TIMER, s.idleMinutes);
}
