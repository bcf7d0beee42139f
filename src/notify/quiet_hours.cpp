#include "notify/quiet_hours.h"

#include <utility>

QDateTime QuietHours::EndOf(Span span, const QDateTime& now)
{
    switch (span) {
    case Span::HalfHour: return now.addSecs(30 * 60);
    case Span::Hour: return now.addSecs(60 * 60);
    case Span::UntilMorning: break;
    }
    // The next morning hour to come: after midnight that is the same day's.
    // By the calendar, not so many hours on, so that a change to or from
    // summer time overnight still ends at the morning hour.
    const QTime morning(MorningHour, 0);
    const QDate day = now.time() < morning ? now.date() : now.date().addDays(1);
    return QDateTime(day, morning, now.timeSpec());
}

bool QuietHours::quiet(const QDateTime& now, bool desktopSilenced) const
{
    return desktopSilenced || (until_ && now < *until_);
}

bool QuietHours::hold(const QDateTime& now, bool desktopSilenced, int items)
{
    if (!quiet(now, desktopSilenced))
        return false;
    held_ += qMax(1, items);
    return true;
}

std::optional<int> QuietHours::release(const QDateTime& now, bool desktopSilenced)
{
    if (until_ && now >= *until_)
        until_.reset();
    if (quiet(now, desktopSilenced))
        return std::nullopt;
    return std::exchange(held_, 0);
}

QString QuietHintLine(const std::optional<QDateTime>& until, const QDateTime& now)
{
    if (!until)
        return QStringLiteral("ﾃﾞｽｸﾄｯﾌﾟの設定により通知を一時停止中");
    const QString time = until->toString(QStringLiteral("H:mm"));
    if (until->date() == now.date())
        return QStringLiteral("%1まで通知を一時停止中").arg(time);
    if (until->date() == now.date().addDays(1))
        return QStringLiteral("明日 %1まで通知を一時停止中").arg(time);
    return QStringLiteral("%1まで通知を一時停止中").arg(until->toString(QStringLiteral("M/d H:mm")));
}
