#include "presence/idle_watch.h"

#include <QString>
#include <algorithm>

#include "core/korvel_error.h"
#include "presence/presence_texts.h"

namespace {
constexpr double MsPerDay = 86400000.0;
// An hour of checks; a limit typed beyond the field's range asks at least this often.
constexpr std::size_t MaxUnaskedChecks = 1200;

double PlusOneCheck(double idleTime)
{
    return (idleTime * 86400 + 3) / 86400;
}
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
    IdleLimit_ = LimitFromMinutes(minutes);
    IdleTime_ = 0;
    unasked_.clear();
}

bool IdleWatch::needsLook(bool loggedIn) const
{
    if (!loggedIn || AutoAway_ || !lastAnswerHadIdleTime_ || unasked_.size() >= MaxUnaskedChecks)
        return true;
    return quietCheckPasses();
}

void IdleWatch::countUnaskedCheck(qint64 nowMs, qint64 previousCheckMs)
{
    unasked_.push_back({nowMs, previousCheckMs >= 0 ? nowMs - previousCheckMs : qint64(CheckPeriodMs)});
    IdleTime_ = PlusOneCheck(IdleTime_);
}

void IdleWatch::catchUp(const Sample& sample, qint64 nowMs)
{
    lastAnswerHadIdleTime_ = sample.inputIdleMs.has_value();
    if (unasked_.empty())
        return;
    const std::vector<UnaskedCheck> checks = std::move(unasked_);
    unasked_.clear();
    if (!sample.inputIdleMs) {
        IdleTime_ = 0;
        return;
    }
    // Asked at its own time, each of those checks would have seen the idle
    // time less what has passed since, and judged it as isActivity does. The
    // quiet ones after the last that saw input make the count.
    int trailingQuiet = 0;
    for (auto check = checks.rbegin(); check != checks.rend(); ++check) {
        const qint64 idleThen = *sample.inputIdleMs - (nowMs - check->atMs);
        if (idleThen < std::max<qint64>(CheckPeriodMs, check->sincePreviousMs)) {
            IdleTime_ = 0;
            for (int i = 0; i < trailingQuiet; ++i)
                IdleTime_ = PlusOneCheck(IdleTime_);
            return;
        }
        ++trailingQuiet;
    }
    // All quiet: the count made while not asking stands.
}

bool IdleWatch::isActivity(const Sample& sample) const
{
    if (!sample.loggedIn)
        return true;
    if (sample.pointer && *sample.pointer != LastCursorPos_)
        return true;
    // Keys typed without touching the pointer: the session saw input more
    // recently than our last look.
    return sample.inputIdleMs && *sample.inputIdleMs < std::max<qint64>(CheckPeriodMs, sample.msSinceLastCheck);
}

void IdleWatch::noteActivity(const Sample& sample)
{
    IdleTime_ = 0;
    if (sample.pointer)
        LastCursorPos_ = *sample.pointer;
}

bool IdleWatch::quietCheckPasses() const
{
    // Reaching the limit (to within half a millisecond of rounding) passes it:
    // 10 minutes fall on the 200th check, a limit of 0 on the first.
    return PlusOneCheck(IdleTime_) * MsPerDay + 0.5 > IdleLimit_ * MsPerDay;
}

bool IdleWatch::addQuietCheck()
{
    const bool passed = quietCheckPasses();
    IdleTime_ = PlusOneCheck(IdleTime_);
    return passed && !AutoAway_;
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
    IdleTime_ = 0;
    if (!blindNoticeDue_)
        return Sight::Blind;
    blindNoticeDue_ = false;
    return Sight::BlindFromTheStart;
}

bool IdleWatch::checkWithoutAsking(bool loggedIn, qint64 nowMs)
{
    // Most checks of a present user need not ask the desktop: the next
    // answer of its input idle time tells about them too. An idle agent then
    // only wakes for its timer.
    if (nowMs < 0 || lastCheckMs_ < 0 || needsLook(loggedIn))
        return false;
    countUnaskedCheck(nowMs, lastCheckMs_);
    return true;
}

IdleWatch::Verdict IdleWatch::judge(Sample sample, qint64 nowMs, bool present)
{
    if (lastCheckMs_ >= 0 && nowMs >= 0)
        sample.msSinceLastCheck = nowMs - lastCheckMs_;
    if (nowMs >= 0)
        catchUp(sample, nowMs);
    switch (look(sample)) {
    case Sight::Sees: break;
    case Sight::Blind: return Verdict::None;
    case Sight::BlindFromTheStart: return Verdict::Undetectable;
    }
    if (isActivity(sample)) {
        noteActivity(sample);
        if (present && AutoAway_)
            return Verdict::Return;
        AutoAway_ = false;
        return Verdict::None;
    }
    // One away report per idle period; the checks after it stay silent.
    if (!addQuietCheck())
        return Verdict::None;
    if (present)
        return Verdict::Away;
    AutoAway_ = true;
    return Verdict::None;
}
