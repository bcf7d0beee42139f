#include "outlook/ics_zones_linux.h"

namespace {

// Names looked up for events that name a zone the file does not define are
// remembered up to this many; past it they are looked up each time.
constexpr qsizetype MaxRememberedNames = 1000;

// libical expands a zone's rules up to a last year (2037 where its time_t has
// 32 bits, 2582 elsewhere) and, for any later time, expands them all again on
// every conversion: 10,000 appointments in the year 3000 took minutes. The
// Gregorian weekdays repeat every 28 years (exactly from 1901 to 2099), so a
// later time takes its offset from the same date a number of 28-year steps
// earlier, where the same rules fall on the same days; past 2099 a change of
// offset may come out a day or so off, which no real appointment meets.
constexpr int LastExpandedYear = 2037;

int UtcOffsetIn(icaltimezone* zone, icaltimetype time)
{
    if (time.year > LastExpandedYear)
        time.year -= (time.year - LastExpandedYear + 27) / 28 * 28;
    int isDaylight = 0;
    return icaltimezone_get_utc_offset(zone, &time, &isDaylight);
}

QByteArray ZoneLocation(icalcomponent* zone)
{
    char* location = icaltimezone_get_location_from_vtimezone(zone);
    const QByteArray name(location);
    icalmemory_free_buffer(location);
    return name;
}

} // namespace

QTimeZone SystemZoneNamed(const QByteArray& name)
{
    // Only names the zone database lists are opened: a name from the file is
    // never taken as a path into it.
    if (QTimeZone::isTimeZoneIdAvailable(name))
        return QTimeZone(name);
    // libical's and Mozilla's old names put a prefix before the IANA name:
    // "/freeassociation.sourceforge.net/Tzfile/Europe/Berlin".
    if (name.startsWith('/')) {
        QByteArrayView rest(name);
        for (int part = 0; part < 4; ++part) {
            const qsizetype slash = rest.indexOf('/');
            if (slash < 0)
                break;
            rest = rest.sliced(slash + 1);
            const QByteArray id = rest.toByteArray();
            if (QTimeZone::isTimeZoneIdAvailable(id))
                return QTimeZone(id);
        }
    }
    // Outlook names its zones the Windows way: "Tokyo Standard Time".
    const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(name);
    if (!iana.isEmpty() && QTimeZone::isTimeZoneIdAvailable(iana))
        return QTimeZone(iana);
    return {};
}

IcsZones::IcsZones(qsizetype maxZones) :
    maxZones_(maxZones)
{}

IcsZones::~IcsZones()
{
    for (icaltimezone* zone : std::as_const(own_))
        icaltimezone_free(zone, 1);
}

bool IcsZones::add(icalcomponent* zone, bool rulesCut)
{
    if (++zones_ > maxZones_) {
        icalcomponent_free(zone);
        return false;
    }
    icalproperty* tzidProperty = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
    const QByteArray tzid = tzidProperty ? QByteArray(icalproperty_get_tzid(tzidProperty)) : QByteArray();
    if (tzid.isEmpty()) {
        // Nothing can refer to it.
        icalcomponent_free(zone);
        return true;
    }
    QTimeZone known = SystemZoneNamed(tzid);
    if (!known.isValid()) {
        const QByteArray location = ZoneLocation(zone);
        if (!location.isEmpty())
            known = SystemZoneNamed(location);
    }
    if (known.isValid()) {
        icalcomponent_free(zone);
        system_.insert(tzid, known);
        return true;
    }
    if (rulesCut) {
        icalcomponent_free(zone);
        return false;
    }
    icaltimezone* own = icaltimezone_new();
    if (!own || !icaltimezone_set_component(own, zone)) {
        icalcomponent_free(zone);
        if (own)
            icaltimezone_free(own, 1);
        return true; // not a usable zone: its times read as local ones
    }
    if (icaltimezone* before = own_.value(tzid))
        icaltimezone_free(before, 1);
    own_.insert(tzid, own);
    return true;
}

QDateTime IcsZones::localTime(icalproperty* property, icaltimetype time)
{
    if (icaltime_is_null_time(time))
        return {};
    const QDate date(time.year, time.month, time.day);
    if (!date.isValid())
        return {};
    if (icaltime_is_date(time))
        return QDateTime(date, QTime(0, 0));
    const QTime clock(time.hour, time.minute, time.second);
    if (icaltime_is_utc(time))
        return QDateTime(date, clock, QTimeZone::utc()).toLocalTime();
    icalparameter* tzidParameter = property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
    if (!tzidParameter)
        return QDateTime(date, clock);
    const QByteArray tzid(icalparameter_get_tzid(tzidParameter));
    if (icaltimezone* own = own_.value(tzid)) {
        const int offset = UtcOffsetIn(own, time);
        return QDateTime(date, clock, QTimeZone::utc()).addSecs(-offset).toLocalTime();
    }
    if (const QTimeZone zone = systemZone(tzid); zone.isValid())
        return QDateTime(date, clock, zone).toLocalTime();
    // A zone nobody defines: the time is taken as it stands.
    return QDateTime(date, clock);
}

icaltimetype IcsZones::wallTime(icalproperty* property, icaltimetype like, const QDateTime& local)
{
    QDateTime wall = local.toLocalTime();
    icalparameter* tzidParameter = property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
    if (icaltime_is_utc(like)) {
        wall = local.toUTC();
    } else if (!icaltime_is_date(like) && tzidParameter) {
        const QByteArray tzid(icalparameter_get_tzid(tzidParameter));
        if (icaltimezone* own = own_.value(tzid)) {
            // The zone's offset is looked up for the moment's UTC time read
            // as a time of the zone: it differs from the offset at the
            // moment itself only within hours of a change of offset.
            const QDateTime utc = local.toUTC();
            icaltimetype asUtc = like;
            asUtc.year = utc.date().year();
            asUtc.month = utc.date().month();
            asUtc.day = utc.date().day();
            asUtc.hour = utc.time().hour();
            asUtc.minute = utc.time().minute();
            asUtc.second = utc.time().second();
            wall = utc.addSecs(UtcOffsetIn(own, asUtc));
        } else if (const QTimeZone zone = systemZone(tzid); zone.isValid()) {
            wall = local.toTimeZone(zone);
        }
    }
    icaltimetype time = like;
    time.year = wall.date().year();
    time.month = wall.date().month();
    time.day = wall.date().day();
    if (icaltime_is_date(like)) {
        time.hour = time.minute = time.second = 0;
    } else {
        time.hour = wall.time().hour();
        time.minute = wall.time().minute();
        time.second = wall.time().second();
    }
    return time;
}

QTimeZone IcsZones::systemZone(const QByteArray& tzid)
{
    QTimeZone zone = system_.value(tzid);
    if (!zone.isValid()) {
        zone = SystemZoneNamed(tzid);
        if (zone.isValid() && system_.size() < MaxRememberedNames)
            system_.insert(tzid, zone);
    }
    return zone;
}
