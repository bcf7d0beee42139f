// Handlers of subsystems still to be built. Each moves to its own folder when
// that subsystem arrives; until then they do nothing, so the order of the steps
// that call them is already fixed.
#include "app/main.h"

void TMainForm::TimerEnablerClick() {}
void TMainForm::Timer1Timer() {}
void TMainForm::SoundEnablerClick() {}
void TMainForm::IdleCheckClick() {}
void TMainForm::IdleMinuteChange() {}
void TMainForm::SpeedButton2Click() {}
void TMainForm::CloseStickyNotes() {}
void TMainForm::CloseStickyNote(int) {}
