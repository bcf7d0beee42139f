// Presence and idle detection.
#include "app/main.h"

// Not built yet: idle detection. Until it is, its settings change nothing.
void TMainForm::IdleCheckClick() {}
void TMainForm::IdleMinuteChange() {}
