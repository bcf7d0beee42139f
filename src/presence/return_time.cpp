/*
 * Reads a return time out of the dialog's text and keeps at most one pending reminder for it.
 */
#include "presence/return_time.h"

#include <QRegularExpression>

std::optional<QTime> ReadableReturnTime(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})\\s*[～〜~]?\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern lets hours up to 99 through; QTime rejects those past 23, as it does minutes
    // past 59.
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt());
    if (!time.isValid())
        return std::nullopt;
    return time;
}

void ReturnReminder::away(const QDateTime& now, const QString& comeBack)
{
    // A new away always drops the previous reminder, even when its text names no time.
    due_.reset();
    const std::optional<QTime> time = ReadableReturnTime(comeBack);
    if (!time)
        return;
    QDateTime at(now.date(), *time, now.timeSpec());
    // Equal counts as past: away at 9:00 saying "9:00～" is reminded the next day.
    if (at <= now)
        at = QDateTime(now.date().addDays(1), *time, now.timeSpec());
    due_ = at;
}

bool ReturnReminder::due(const QDateTime& now)
{
    if (!due_ || now < *due_)
        return false;
    due_.reset();
    return true;
}
