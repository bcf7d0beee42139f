#include "outlook/calendar_source.h"

// Outlook's calendar is reached through its COM objects, which this build does
// not speak yet: every attempt is the calendar's own "cannot be used" refusal,
// so a registration stops short of the portal with the usual message and
// nothing is sent.
namespace {

class UnavailableCalendar final : public CalendarSource {
public:
    CalendarRefusal Connect() override { return CalendarRefusal::CannotUse; }
    CalendarRefusal ConnectAt(const QDateTime&) override { return CalendarRefusal::CannotUse; }
    Step GetNext(AppointmentItem&) override { return Step::End; }
    void Release() override {}
};

} // namespace

QString DefaultCalendarLocation()
{
    // Outlook's default calendar folder has no path of its own.
    return {};
}

std::unique_ptr<CalendarSource> MakeCalendarSource(const QString&)
{
    return std::make_unique<UnavailableCalendar>();
}
