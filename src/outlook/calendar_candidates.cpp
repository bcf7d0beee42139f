#include "outlook/calendar_candidates.h"

#include "outlook/outlook_texts.h"

QDateTime HalfHourFloor(const QDateTime& t)
{
    const QTime time = t.time();
    QDateTime floored = t;
    floored.setTime(QTime(time.hour(), time.minute() / 30 * 30));
    return floored;
}

TDateTime ToDayCount(const QDateTime& local)
{
    const QDateTime t = local.toLocalTime();
    return static_cast<double>(QDate(1899, 12, 30).daysTo(t.date())) + t.time().msecsSinceStartOfDay() / 86'400'000.0;
}

std::optional<qint64> ScheduleStatusOf(int busyStatus)
{
    switch (busyStatus) {
    case olFree: return std::nullopt;
    case olTentative: return 4;
    case olBusy: return 1;
    case olOutOfOffice: return 2;
    default: return 0;
    }
}

ArrayOfTSchedule CollectCandidates(const QList<AppointmentItem>& items, const QDateTime& now)
{
    // Compared on the local day count the portal's times use: one day back is
    // the same clock time on the day before.
    const TDateTime since = ToDayCount(now) - 1.0;
    ArrayOfTSchedule candidates;
    for (const AppointmentItem& item : items) {
        if (!(ToDayCount(item.Start) > since))
            continue;
        if (item.Sensitivity == olPrivate)
            continue;
        const std::optional<qint64> status = ScheduleStatusOf(item.BusyStatus);
        if (!status)
            continue;
        TSchedule s;
        s.ID = 0;
        s.StartTime = ToDayCount(HalfHourFloor(item.Start));
        s.EndTime = ToDayCount(HalfHourFloor(item.End));
        s.Status = *status;
        s.Subject = item.Subject;
        s.Comment = item.Body;
        candidates.append(s);
    }
    return candidates;
}

QString RegistrationResultText(qsizetype candidates, qint32 result)
{
    if (result < 0)
        return OutlookTexts::RegistrationFailed.arg(result);
    return OutlookTexts::RegisteredHead + QString::number(candidates) + OutlookTexts::RegisteredMiddle
        + QString::number(result) + OutlookTexts::RegisteredTail;
}
