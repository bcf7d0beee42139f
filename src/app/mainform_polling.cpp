// The polling cycle.
#include "app/main.h"

// Not built yet: the timed poll. Until it is, logging in fetches nothing and
// the polling timer never runs.
void TMainForm::TimerEnablerClick() {}
void TMainForm::Timer1Timer() {}
