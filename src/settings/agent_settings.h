#pragma once
// The agent's settings as a value: read from the file once, edited in the
// settings window, written back in one replace. Every decision reads this
// value, never a control.
#include <QString>

#include "settings/settings_texts.h"

class Profile;
class SettingCipher;

struct AgentSettings {
    QString portalUrl = SettingsTexts::DefaultUrl;
    QString userName;
    QString password; // in the clear in memory only; the file holds it encrypted
    bool autoLogin = false;
    bool autoCheck = false;  // polling on
    int pollingMinutes = 10; // 3..180
    bool checkPop3 = false;
    bool alarmEnabled = false;
    bool patternAlarm = true; // the tone pattern, else the sound file
    int beepIndex = 0;        // the chosen pattern; -1 for none
    QString alarmSoundFile;
    int alarmSeconds = 5; // 1..60
    bool scheduleNotices = false;
    QString scheduleLeadHours = QStringLiteral("00"); // as typed, two digits
    QString scheduleLeadMinutes = QStringLiteral("10");
    bool idleCheck = false;
    int idleMinutes = 10; // 5..180, what is stored
    // The idle limit as it stands in the field while being typed (not yet
    // forced into 5..180); 5 when it is not a number. Equal to idleMinutes
    // whenever the field is not being edited.
    int idleMinutesAsTyped = 10;

    bool operator==(const AgentSettings&) const = default;
};

// The values the settings window would hold after loading the file: numbers
// forced into their ranges, a pattern number that names no pattern as none.
// Stored passwords are decrypted.
AgentSettings ReadAgentSettings(const Profile& ini, const SettingCipher& cipher);
// A refused write throws KorvelError; what was written before it stays written.
void WriteAgentSettings(const AgentSettings& settings, Profile& ini, const SettingCipher& cipher);
