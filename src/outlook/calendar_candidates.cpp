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

std::optional<TSchedule> CandidateOf(const AppointmentItem& item, const QDateTime& now)
{
    // Compared on the local day count the portal's times use: one day back is
    // the same clock time on the day before.
    if (!(ToDayCount(item.Start) > ToDayCount(now) - 1.0))
        return std::nullopt;
    if (item.Sensitivity == olPrivate)
        return std::nullopt;
    const std::optional<qint64> status = ScheduleStatusOf(item.BusyStatus);
    if (!status)
        return std::nullopt;
    TSchedule s;
    s.ID = 0;
    s.StartTime = ToDayCount(HalfHourFloor(item.Start));
    s.EndTime = ToDayCount(HalfHourFloor(item.End));
    s.Status = *status;
    s.Subject = item.Subject;
    s.Comment = item.Body;
    return s;
}

CandidateList CollectCandidates(CalendarSource& calendar, const QDateTime& now, qsizetype maxCandidates)
{
    CandidateList found;
    found.refusal = calendar.Connect();
    if (found.refusal != CalendarRefusal::None)
        return found;
    AppointmentItem item;
    for (;;) {
        const CalendarSource::Step step = calendar.GetNext(item);
        if (step == CalendarSource::Step::End)
            return found;
        if (step == CalendarSource::Step::TooLarge) {
            found = {CalendarRefusal::TooLarge, {}};
            return found;
        }
        std::optional<TSchedule> candidate = CandidateOf(item, now);
        if (!candidate)
            continue;
        if (found.schedules.size() == maxCandidates) {
            found = {CalendarRefusal::TooManyCandidates, {}};
            return found;
        }
        found.schedules.append(std::move(*candidate));
    }
}

QString RefusalText(CalendarRefusal refusal)
{
    switch (refusal) {
    case CalendarRefusal::None: break;
    case CalendarRefusal::CannotUse: return OutlookTexts::CannotUse;
    case CalendarRefusal::TooLarge: return OutlookTexts::CalendarTooLarge;
    case CalendarRefusal::TooManyCandidates: return OutlookTexts::TooManyCandidates.arg(CalendarBounds::MaxCandidates);
    }
    return {};
}

QString RegistrationResultText(qsizetype candidates, qint32 result)
{
    if (result < 0)
        return OutlookTexts::RegistrationFailed.arg(result);
    return OutlookTexts::RegisteredHead + QString::number(candidates) + OutlookTexts::RegisteredMiddle
        + QString::number(result) + OutlookTexts::RegisteredTail;
}
