#include "outlook/current_appointment.h"

#include <QHash>
#include <QList>

bool IsOfferable(const AppointmentItem& item, const QDateTime& now)
{
    return item.Start <= now && now < item.End && item.Sensitivity != olPrivate && item.BusyStatus != olFree;
}

std::optional<AppointmentItem> CurrentAppointment(CalendarSource& calendar, const QDateTime& now)
{
    struct Release {
        CalendarSource& calendar;
        ~Release() { calendar.Release(); }
    } release{calendar};

    if (calendar.ConnectAt(now) != CalendarRefusal::None)
        return std::nullopt;
    // A changed occurrence stands in for the series' own, wherever it was
    // moved and wherever it comes in the calendar: the series' occurrences
    // that run now wait for the end of the walk. Only changes of occurrences
    // that began by now can matter.
    QList<AppointmentItem> running;
    QHash<QString, QList<QDateTime>> changed;
    AppointmentItem item;
    for (;;) {
        const CalendarSource::Step step = calendar.GetNext(item);
        if (step == CalendarSource::Step::TooLarge)
            return std::nullopt;
        if (step == CalendarSource::Step::End)
            break;
        if (item.ChangedOccurrence && item.OccurrenceId <= now)
            changed[item.SeriesId].append(item.OccurrenceId);
        if (IsOfferable(item, now))
            running.append(item);
    }
    std::optional<AppointmentItem> found;
    for (const AppointmentItem& candidate : std::as_const(running)) {
        if (!candidate.ChangedOccurrence && candidate.OccurrenceId.isValid()
            && changed.value(candidate.SeriesId).contains(candidate.OccurrenceId))
            continue;
        if (!found || candidate.Start > found->Start)
            found = candidate;
    }
    return found;
}
