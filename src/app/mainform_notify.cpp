// The kept notification lists, the sticky notes and the alarm, as the main
// window drives them.
#include "app/main.h"

void TMainForm::ClearKeptLists()
{
    Lists.clear();
}

void TMainForm::DropNotifications(NoteKind kind)
{
    CloseStickyNote(kind);
    Lists.clear(kind);
}

// Not built yet: the sticky notes and the alarm. Until they are, there is no
// note to close and no sound to enable.
void TMainForm::CloseStickyNotes() {}
void TMainForm::CloseStickyNote(NoteKind) {}
void TMainForm::SoundEnablerClick() {}
void TMainForm::SpeedButton2Click() {}
