#pragma once
// The time zones an iCalendar file's times are given in, turned into local
// time. A zone the system knows by name (an IANA name, as Evolution, Google
// and Thunderbird write, with or without libical's old "/.../" prefixes, or
// Outlook's Windows name) comes from the system's zone database, whatever
// rules the file spells out for it. Only a zone the file alone defines (an
// Outlook "custom" zone) is computed from the file's rules, with libical.
#include <libical/ical.h>

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QTimeZone>

// The system's zone of that name; invalid when the system has none.
QTimeZone SystemZoneNamed(const QByteArray& name);

class IcsZones {
public:
    IcsZones(qsizetype maxZones);
    ~IcsZones();
    IcsZones(const IcsZones&) = delete;
    IcsZones& operator=(const IcsZones&) = delete;

    // Takes a VTIMEZONE of the file and owns it. False when it is beyond the
    // bounds: more zones than maxZones, or a zone the system does not know
    // whose rules were cut short.
    bool add(icalcomponent* zone, bool rulesCut);
    // The local time of a DTSTART or DTEND: a time in UTC or in a named zone
    // is converted, a floating time is local already, a date starts at local
    // midnight. Invalid when the property holds no time.
    QDateTime localTime(icalproperty* property, icaltimetype time);
    // The other way: the moment `local` as a time of the kind `like` is (a
    // time in the property's zone, in UTC or floating, or a date), so that it
    // compares with the times of a recurrence rule made for `like`.
    icaltimetype wallTime(icalproperty* property, icaltimetype like, const QDateTime& local);

private:
    QTimeZone systemZone(const QByteArray& tzid);

    qsizetype maxZones_;
    qsizetype zones_ = 0;
    QHash<QByteArray, QTimeZone> system_;
    QHash<QByteArray, icaltimezone*> own_;
};
