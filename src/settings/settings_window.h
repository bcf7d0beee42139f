#pragma once
// The settings window's controls. They are the agent's live settings: every
// part of the agent reads its value from them at the moment of use, through
// the typed readers below, never by keeping a copy.
#include <QString>

class FileNameEdit;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class QWidget;

struct SettingsControls {
    QGroupBox* ConnectionGroup = nullptr;
    QLineEdit* URLEdit = nullptr;
    QLineEdit* UsrEdit = nullptr;
    QLineEdit* PwdEdit = nullptr;
    QToolButton* AuthUserBtn = nullptr;
    QToolButton* SpeedButton1 = nullptr; // login test
    QGroupBox* BehaviourGroup = nullptr;
    QCheckBox* AutoLogin = nullptr;
    QCheckBox* TimerEnabler = nullptr;
    QSpinBox* TimerSpin = nullptr;
    QCheckBox* Pop3Checker = nullptr;
    QCheckBox* SoundEnabler = nullptr;
    QWidget* SoundPanel = nullptr;
    QRadioButton* PatternSound = nullptr;
    QComboBox* BeepList = nullptr;
    QRadioButton* FileSound = nullptr;
    FileNameEdit* SoundFileName = nullptr;
    QSpinBox* SoundTimerSpin = nullptr;
    QToolButton* SpeedButton2 = nullptr; // sound test
    QCheckBox* SchedChk = nullptr;
    QLineEdit* HourEdit = nullptr;
    QLineEdit* MinuteEdit = nullptr;
    QCheckBox* IdleCheck = nullptr;
    QSpinBox* IdleMinute = nullptr;
    QPushButton* LoginButton = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // What the connection fields held when the window was opened: a login to
    // another portal or as another user drops what was fetched before.
    QString UrlAtOpen;
    QString UsrAtOpen;

    // Lays the controls out on the window, where the layout tables put them.
    void create(QWidget* window);

    // ---- typed live values ----
    QString portalUrl() const;
    QString userName() const;
    QString password() const;
    bool autoLogin() const;
    bool autoCheck() const;     // polling on
    int pollingMinutes() const; // 3..180
    bool checkPop3() const;
    bool alarmEnabled() const;
    bool patternAlarm() const; // the tone pattern, else the sound file
    int beepIndex() const;     // the chosen pattern
    QString alarmSoundFile() const;
    int alarmSeconds() const; // 1..60
    bool scheduleNotices() const;
    QString scheduleLeadHours() const; // as typed, two digits
    QString scheduleLeadMinutes() const;
    bool idleCheck() const;
    int idleMinutes() const; // 5..180
    // The idle limit as it stands in the field while being typed (not yet
    // forced into 5..180); 5 when it is not a number.
    int idleMinutesAsTyped() const;
};
