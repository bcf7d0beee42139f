#pragma once
// The settings window's controls. They edit a copy of the agent's settings
// (AgentSettings) and hand every change back at once, so that a switch the
// user flips takes effect while the window is open; the agent decides from
// its own value, never from a control.
#include <QString>
#include <functional>

#include "settings/agent_settings.h"

class FileNameEdit;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QObject;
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

    // Lays the controls out on the window, where the layout tables put them.
    void create(QWidget* window);

    // Puts each value in as if the user had set it, so the handlers connected
    // to the controls it changes run at once. Taken by value: those handlers
    // may well change the caller's copy meanwhile.
    void show(AgentSettings settings);
    // The values as the controls hold them now.
    AgentSettings edited() const;
    // Runs handBack whenever any value changes, before the handlers connected
    // later to the same control; context ends the connections.
    void onEdited(QObject* context, const std::function<void()>& handBack);

    // What each switch enables in the window.
    void enablePollingFields(bool on);
    void enableSoundFields(bool on);
    void enableIdleMinutes(bool on);
};
