// The kept notification lists, the sticky notes and the alarm, as the main
// window drives them.
#include <QRadioButton>
#include <QWidget>

#include "app/app_texts.h"
#include "app/main.h"
#include "platform/dialogs.h"

void TMainForm::ClearKeptLists()
{
    Lists.clear();
}

void TMainForm::DropNotifications(NoteKind kind)
{
    CloseStickyNote(kind);
    Lists.clear(kind);
}

// Not built yet: the sticky notes. Until they are, there is no note to close.
void TMainForm::CloseStickyNotes() {}
void TMainForm::CloseStickyNote(NoteKind) {}

AlarmSettings TMainForm::CurrentAlarmSettings() const
{
    AlarmSettings s;
    s.enabled = Controls.alarmEnabled();
    s.pattern = Controls.patternAlarm();
    s.beepIndex = Controls.beepIndex();
    s.soundFile = Controls.alarmSoundFile();
    s.seconds = Controls.alarmSeconds();
    return s;
}

void TMainForm::SoundEnablerClick()
{
    // The choice between pattern and file enables nothing: both stay usable
    // while the alarm is on.
    const bool on = Controls.alarmEnabled();
    for (QWidget* control : Controls.SoundPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->setEnabled(on);
}

void TMainForm::SpeedButton2Click()
{
    if (!Sound.PlayTest(CurrentAlarmSettings()))
        desktop_.dialogs->messageBox(this, AlarmTexts::SoundTestTitle, AlarmTexts::SoundTestFallback,
                                     MsgIcon::Information);
}

void TMainForm::StartAlarm()
{
    Sound.StartAlarm(IsPresent(), CurrentAlarmSettings());
}

void TMainForm::StopAlarm()
{
    Sound.StopAlarm();
}

void TMainForm::SoundTimerTimer()
{
    // The duration and the pattern are read at every tick: a change applies
    // from the next one.
    Sound.SoundTimerTimer(CurrentAlarmSettings());
}
