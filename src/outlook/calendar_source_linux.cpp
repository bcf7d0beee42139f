// The calendar on Linux: an iCalendar file, as the desktop's calendars keep
// or export them, read with libical. Nothing is written to it.
#include <libical/ical.h>

#include <QStandardPaths>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "core/korvel_error.h"
#include "outlook/calendar_bounds.h"
#include "outlook/calendar_source.h"
#include "outlook/ics_occurrences_linux.h"
#include "outlook/ics_stream_linux.h"
#include "outlook/ics_zones_linux.h"
#include "outlook/outlook_texts.h"
#include "platform/regular_file.h"

namespace {

QString ToQString(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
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
        const QString value = ToQString(icalproperty_get_x(p)).trimmed().toUpper();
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

QDateTime EndOf(icalcomponent* event, const QDateTime& start, bool allDay, IcsZones& zones)
{
    if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        const QDateTime end = zones.localTime(p, icalproperty_get_dtend(p));
        if (end.isValid())
            return end;
    }
    if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        const icaldurationtype d = icalproperty_get_duration(p);
        const int sign = d.is_neg ? -1 : 1;
        return start.addDays(sign * qint64(d.weeks * 7 + d.days))
            .addSecs(sign * (qint64(d.hours) * 3600 + qint64(d.minutes) * 60 + d.seconds));
    }
    return allDay ? start.addDays(1) : start;
}

// The values of an event as one appointment; false without a start.
bool ItemOf(icalcomponent* event, IcsZones& zones, AppointmentItem& item)
{
    icalproperty* startProperty = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!startProperty)
        return false;
    const icaltimetype start = icalproperty_get_dtstart(startProperty);
    item.Start = zones.localTime(startProperty, start);
    if (!item.Start.isValid())
        return false;
    item.End = EndOf(event, item.Start, icaltime_is_date(start), zones);
    item.Sensitivity = SensitivityOf(event);
    item.BusyStatus = BusyStatusOf(event);
    item.Subject = ToQString(icalcomponent_get_summary(event));
    item.Body = ToQString(icalcomponent_get_description(event));
    return true;
}

// The appointment an event stands for; false when it is none: a changed
// occurrence of a series (the series is seen once, as its master) or an
// event without a start.
bool AppointmentOf(icalcomponent* event, IcsZones& zones, AppointmentItem& item)
{
    if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY))
        return false;
    return ItemOf(event, zones, item);
}

// What an event gives to a look at one moment: a changed occurrence itself,
// naming the occurrence it stands in for; a series each of its occurrences
// that runs then; any other event itself.
void OccurrencesOf(icalcomponent* event, IcsZones& zones, IcsOccurrences& occurrences, QList<AppointmentItem>& out)
{
    AppointmentItem item;
    if (!ItemOf(event, zones, item))
        return;
    item.SeriesId = ToQString(icalcomponent_get_uid(event));
    if (icalproperty* id = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
        item.OccurrenceId = zones.localTime(id, icalproperty_get_recurrenceid(id));
        item.ChangedOccurrence = item.OccurrenceId.isValid();
        out.append(item);
        return;
    }
    item.OccurrenceId = item.Start;
    if (!IcsOccurrences::IsRecurring(event)) {
        out.append(item);
        return;
    }
    for (const Occurrence& occurrence : occurrences.runningAt(event, {item.Start, item.End}, zones)) {
        AppointmentItem each = item;
        each.Start = occurrence.start;
        each.End = occurrence.end;
        each.OccurrenceId = occurrence.start;
        out.append(each);
    }
}

class ICalendarFile final : public CalendarSource {
public:
    explicit ICalendarFile(QString path) :
        path_(std::move(path))
    {}
    ~ICalendarFile() override { Release(); }

    CalendarRefusal Connect() override { return connect(std::nullopt); }
    CalendarRefusal ConnectAt(const QDateTime& now) override { return connect(now); }

    Step GetNext(AppointmentItem& item) override
    {
        if (!stream_)
            return Step::End;
        for (;;) {
            if (!pending_.isEmpty()) {
                item = pending_.takeFirst();
                return Step::Item;
            }
            icalcomponent* component = nullptr;
            switch (stream_->next(&component)) {
            case IcsStream::Step::Event: {
                bool isItem = false;
                if (occurrences_)
                    OccurrencesOf(component, *zones_, *occurrences_, pending_);
                else
                    isItem = AppointmentOf(component, *zones_, item);
                icalcomponent_free(component);
                if (isItem)
                    return Step::Item;
                break;
            }
            case IcsStream::Step::Zone:
                if (!zones_->add(component, stream_->zoneRulesCut()))
                    return Step::TooLarge;
                break;
            case IcsStream::Step::TooLarge: return Step::TooLarge;
            case IcsStream::Step::Failed: throw KorvelError(OutlookTexts::CalendarUnreadable.arg(path_));
            case IcsStream::Step::End:
            case IcsStream::Step::NotCalendar: return Step::End;
            }
        }
    }

    void Release() override
    {
        const bool used = stream_ || zones_ || file_.isOpen();
        stream_.reset();
        zones_.reset();
        occurrences_.reset();
        pending_.clear();
        pending_.squeeze();
        file_.close();
        if (!used)
            return;
        // What libical keeps for the whole process: the zones it loaded from
        // the system and the ring of its temporary strings.
        icaltimezone_free_builtin_timezones();
        icalmemory_free_ring();
#ifdef __GLIBC__
        // Hand the heap the reading grew back to the system, so the agent's
        // memory is what it was before the command.
        malloc_trim(0);
#endif
    }

private:
    CalendarRefusal connect(const std::optional<QDateTime>& occurrencesAt)
    {
        Release();
        file_ = RegularFile(path_);
        if (!file_.isOpen())
            return CalendarRefusal::CannotUse;
        if (file_.size() > CalendarBounds::MaxFileBytes) {
            Release();
            return CalendarRefusal::TooLarge;
        }
        stream_ = std::make_unique<IcsStream>(
            [this](char* data, qint64 max) { return file_.read(data, max); },
            IcsStream::Bounds{CalendarBounds::MaxFileBytes, CalendarBounds::MaxComponents, CalendarBounds::MaxLineBytes,
                              CalendarBounds::MaxZoneRules},
            occurrencesAt.has_value());
        zones_ = std::make_unique<IcsZones>(CalendarBounds::MaxZones);
        if (!stream_->startsCalendar()) {
            Release();
            return CalendarRefusal::CannotUse;
        }
        if (occurrencesAt)
            occurrences_ = std::make_unique<IcsOccurrences>(*occurrencesAt);
        return CalendarRefusal::None;
    }

    QString path_;
    RegularFile file_;
    std::unique_ptr<IcsStream> stream_;
    std::unique_ptr<IcsZones> zones_;
    std::unique_ptr<IcsOccurrences> occurrences_; // while reading for one moment
    QList<AppointmentItem> pending_;               // occurrences of the event last read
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
