#include "presence/idle_watch.h"

#include <QString>
#include <algorithm>

#include "core/korvel_error.h"
#include "presence/presence_texts.h"

namespace {
constexpr double MsPerDay = 86400000.0;
} // namespace

double IdleWatch::LimitFromMinutes(int minutes)
{
    const int hours = minutes / 60;
    const int rest = minutes % 60;
    if (hours < 0 || rest < 0 || hours > 23)
        throw KorvelError(PresenceTexts::InvalidTime.arg(QStringLiteral("%1:%2:00").arg(hours).arg(rest)));
    return (hours * 3600000.0 + rest * 60000.0) / MsPerDay;
}

void IdleWatch::setLimit(int minutes)
{
    IdleLimit = LimitFromMinutes(minutes);
    IdleTime = 0;
}

bool IdleWatch::isActivity(const Sample& sample) const
{
    if (!sample.loggedIn)
        return true;
    if (sample.pointer && *sample.pointer != LastCursorPos)
        return true;
    // Keys typed without touching the pointer: the session saw input more
    // recently than our last look.
    return sample.inputIdleMs && *sample.inputIdleMs < std::max<qint64>(CheckPeriodMs, sample.msSinceLastCheck);
}

void IdleWatch::noteActivity(const Sample& sample)
{
    IdleTime = 0;
    if (sample.pointer)
        LastCursorPos = *sample.pointer;
}

bool IdleWatch::addQuietCheck()
{
    IdleTime = (IdleTime * 86400 + 3) / 86400;
    // Reaching the limit (to within half a millisecond of rounding) passes it:
    // 10 minutes fall on the 200th check, a limit of 0 on the first.
    const bool passed = IdleTime * MsPerDay + 0.5 > IdleLimit * MsPerDay;
    return passed && !AutoAway;
}

IdleWatch::Sight IdleWatch::look(const Sample& sample)
{
    if (sample.pointer || sample.inputIdleMs) {
        // A source that stops answering later is a passing fault, not a
        // desktop that cannot see the user.
        blindNoticeDue_ = false;
        return Sight::Sees;
    }
    // Without a login every check is activity anyway.
    if (!sample.loggedIn)
        return Sight::Sees;
    IdleTime = 0;
    if (!blindNoticeDue_)
        return Sight::Blind;
    blindNoticeDue_ = false;
    return Sight::BlindFromTheStart;
}
