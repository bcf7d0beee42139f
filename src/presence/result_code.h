#pragma once
#include <QString>
#include <QtGlobal>

// A service result the agent reads as a 32-bit signed code. A value beyond
// that range is a failed call: KorvelError with rangeError, not a code.
qint32 ResultCode32(qint64 result, const QString& rangeError);

// The result of SetLives, NotLives or MsgDel, failing with the range error.
qint32 PresenceResultCode(qint64 result);
