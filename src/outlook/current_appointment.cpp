#include "outlook/current_appointment.h"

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

    if (calendar.Connect() != CalendarRefusal::None)
        return std::nullopt;
    std::optional<AppointmentItem> found;
    AppointmentItem item;
    for (;;) {
        const CalendarSource::Step step = calendar.GetNext(item);
        if (step == CalendarSource::Step::TooLarge)
            return std::nullopt;
        if (step == CalendarSource::Step::End)
            return found;
        if (IsOfferable(item, now) && (!found || item.Start > found->Start))
            found = item;
    }
}
