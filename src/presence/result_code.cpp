#include "presence/result_code.h"

#include <limits>

#include "core/korvel_error.h"
#include "presence/presence_texts.h"

qint32 PresenceResultCode(qint64 result)
{
    if (result < std::numeric_limits<qint32>::min() || result > std::numeric_limits<qint32>::max())
        throw KorvelError(PresenceTexts::RangeError);
    return static_cast<qint32>(result);
}
