#pragma once
// The end of the user's session as flags that every blocking wait can see.
//
// Raised from the signal handler (async-signal-safe) or when any other notice
// of the end arrives, before the close sequence gets to run: a service call in
// progress aborts, pauses end early and boxes are no longer shown, so the close
// sequence runs within seconds, before the session manager kills us. The close
// sequence then lets its own away report wait again (ResumeWaits); boxes stay
// off until the end.
void RaiseSessionEnding() noexcept;
bool SessionEnding() noexcept;
// True from the notice until the close sequence starts.
bool InterruptWaits() noexcept;
void ResumeWaits() noexcept;
// The close sequence could not finish (a refused save): the agent runs on.
void ClearSessionEnding() noexcept;
