// The calendar on Linux: an iCalendar file, as the desktop's calendars keep
// or export them, read with libical. Nothing is written to it.
#include <libical/ical.h>

#include <QFile>
#include <QStandardPaths>
#include <QTimeZone>

#include "outlook/calendar_source.h"

namespace {

QString ToQString(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// A date-time of the file as local time: a zone given by the file (UTC or a
// TZID) is converted; a floating time is taken as local already; an all-day
// date starts at local midnight.
QDateTime LocalTimeOf(const icaltimetype& t, icalproperty* property)
{
    const QDate date(t.year, t.month, t.day);
    if (icaltime_is_date(t))
        return QDateTime(date, QTime(0, 0));
    const QTime clock(t.hour, t.minute, t.second);
    if (t.zone)
        return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(t, t.zone)).toLocalTime();
    if (property) {
        if (icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
            const QTimeZone zone(QByteArray(icalparameter_get_tzid(tzid)));
            if (zone.isValid())
                return QDateTime(date, clock, zone).toLocalTime();
        }
    }
    return QDateTime(date, clock);
}

int SensitivityOf(icalcomponent* event)
{
    icalproperty* p = icalcomponent_get_first_property(event, ICAL_CLASS_PROPERTY);
    if (!p)
        return olNormal;
    switch (icalproperty_get_class(p)) {
    case ICAL_CLASS_PRIVATE: return olPrivate;
    case ICAL_CLASS_CONFIDENTIAL: return olConfidential;
    default: return olNormal;
    }
}

// A cancelled meeting leaves the time free, whatever else it says: Outlook
// itself shows it free. Otherwise Outlook's own busy status, written beside
// the standard properties, is the user's choice; without it transparency and
// status decide.
int BusyStatusOf(icalcomponent* event)
{
    const icalproperty_status status = icalcomponent_get_status(event);
    if (status == ICAL_STATUS_CANCELLED)
        return olFree;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        if (qstricmp(icalproperty_get_x_name(p), "X-MICROSOFT-CDO-BUSYSTATUS") != 0)
            continue;
        const QString value = ToQString(icalproperty_get_value_as_string(p)).trimmed().toUpper();
        if (value == u"FREE")
            return olFree;
        if (value == u"TENTATIVE")
            return olTentative;
        if (value == u"BUSY")
            return olBusy;
        if (value == u"OOF")
            return olOutOfOffice;
        if (value == u"WORKINGELSEWHERE")
            return olWorkingElsewhere;
    }
    if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_TRANSP_PROPERTY)) {
        if (icalproperty_get_transp(p) == ICAL_TRANSP_TRANSPARENT)
            return olFree;
    }
    if (status == ICAL_STATUS_TENTATIVE)
        return olTentative;
    return olBusy;
}

void AppendEvents(icalcomponent* calendar, QList<AppointmentItem>& items)
{
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        // A changed occurrence of a series is not an item of its own: the
        // series is seen once, as its master.
        if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY))
            continue;
        icalproperty* startProperty = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
        if (!startProperty)
            continue; // not an appointment: no time to register
        const icaltimetype start = icalcomponent_get_dtstart(event);
        if (icaltime_is_null_time(start))
            continue;
        AppointmentItem item;
        item.Start = LocalTimeOf(start, startProperty);
        const icaltimetype end = icalcomponent_get_dtend(event);
        if (!icaltime_is_null_time(end))
            item.End = LocalTimeOf(end, icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY));
        else
            item.End = icaltime_is_date(start) ? item.Start.addDays(1) : item.Start;
        item.Sensitivity = SensitivityOf(event);
        item.BusyStatus = BusyStatusOf(event);
        item.Subject = ToQString(icalcomponent_get_summary(event));
        item.Body = ToQString(icalcomponent_get_description(event));
        items.append(item);
    }
}

class ICalendarFile final : public CalendarSource {
public:
    explicit ICalendarFile(QString path) :
        path_(std::move(path))
    {}
    ~ICalendarFile() override { Release(); }

    bool Connect() override
    {
        Release();
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return false;
        root_ = icalparser_parse_string(text.constData());
        if (!root_ || !hasCalendar()) {
            Release();
            return false;
        }
        return true;
    }

    QList<AppointmentItem> Items() override
    {
        QList<AppointmentItem> items;
        if (!root_)
            return items;
        if (icalcomponent_isa(root_) == ICAL_VCALENDAR_COMPONENT) {
            AppendEvents(root_, items);
        } else {
            // Several calendars in one file: each in turn.
            for (icalcomponent* c = icalcomponent_get_first_component(root_, ICAL_VCALENDAR_COMPONENT); c;
                 c = icalcomponent_get_next_component(root_, ICAL_VCALENDAR_COMPONENT))
                AppendEvents(c, items);
        }
        return items;
    }

    void Release() override
    {
        if (root_)
            icalcomponent_free(root_);
        root_ = nullptr;
    }

private:
    bool hasCalendar() const
    {
        return icalcomponent_isa(root_) == ICAL_VCALENDAR_COMPONENT
            || icalcomponent_get_first_component(root_, ICAL_VCALENDAR_COMPONENT) != nullptr;
    }

    QString path_;
    icalcomponent* root_ = nullptr;
};

} // namespace

QString DefaultCalendarLocation()
{
    // Evolution's personal calendar ("On This Computer").
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/evolution/calendar/system/calendar.ics");
}

std::unique_ptr<CalendarSource> MakeCalendarSource(const QString& location)
{
    return std::make_unique<ICalendarFile>(location.trimmed().isEmpty() ? DefaultCalendarLocation() : location);
}
