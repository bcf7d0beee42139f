/*
 * Narrows a 64-bit service result to a 32-bit code, throwing instead of truncating.
 */
#include "presence/result_code.h"

#include <limits>

#include "core/korvel_error.h"
#include "presence/presence_texts.h"

qint32 ResultCode32(qint64 result, const QString& rangeError)
{
    // Both bounds are inclusive: -2147483648 and 2147483647 pass, while 2147483648 throws.
    if (result < std::numeric_limits<qint32>::min() || result > std::numeric_limits<qint32>::max())
        throw KorvelError(rangeError);
    return static_cast<qint32>(result);
}

qint32 PresenceResultCode(qint64 result)
{
    return ResultCode32(result, PresenceTexts::RangeError);
}
