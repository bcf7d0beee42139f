#pragma once
#include <QtGlobal>

// The result of SetLives or NotLives as the agent reads it: a 32-bit signed
// code. A value beyond that range is a failed call (KorvelError), not a code.
qint32 PresenceResultCode(qint64 result);
