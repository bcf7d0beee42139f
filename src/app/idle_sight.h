#pragma once
// The idle check on a desktop that cannot show us the user.
#include "presence/idle_watch.h"

class TMainForm;

// True when the check that took this sample sees nothing of the user and must
// end without counting or reporting anything; the first such check of a run
// on a desktop that never showed anything tells the user why idle detection
// does nothing here. The idle watch is the form's own.
bool IdleCheckSeesNothing(TMainForm& form, IdleWatch& idle, const IdleWatch::Sample& sample);
