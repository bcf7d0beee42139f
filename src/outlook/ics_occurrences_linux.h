#pragma once
// The occurrences of a recurring event that run at one moment, found with
// libical's recurrence iterator and bounded by the number of occurrences
// followed and by the time spent (calendar_bounds.h).
#include <libical/ical.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>

class IcsZones;

struct Occurrence {
    QDateTime start; // local time
    QDateTime end;
};

class IcsOccurrences {
public:
    // The moment, in local time; the time spent counts from here.
    explicit IcsOccurrences(QDateTime now);

    // Whether the event repeats: a rule or extra dates.
    static bool IsRecurring(icalcomponent* event);

    // The occurrences of the event that run at the moment (started at it or
    // before, ending after it), in order of start: its own first one, those
    // of its rules and its extra dates, less its excluded dates. `first` is
    // the event's own start and end; every occurrence lasts as long, but for
    // an extra date given as a period. Rules that repeat more often than
    // daily are not followed: no calendar program makes them, and libical
    // may search such a rule for minutes.
    QList<Occurrence> runningAt(icalcomponent* event, const Occurrence& first, IcsZones& zones);

private:
    // How long each occurrence lasts: as long as the first, to the second for
    // a timed one (a change to summer time on the way does not stretch it),
    // the same number of days for an all-day one.
    struct Length {
        qint64 days = 0;
        qint64 secs = 0;
        QDateTime endOf(const QDateTime& start) const { return start.addDays(days).addSecs(secs); }
        qint64 upperSecs() const { return days * 86400 + secs + 3600; }
    };

    static Length lengthOf(const Occurrence& first, bool allDay);
    bool timeLeft() const;
    void followRule(icalrecurrencetype rule, icalproperty* startProperty, icaltimetype start, const Length& length,
                    IcsZones& zones, QList<Occurrence>& found);

    QDateTime now_;
    // Only the time spent following rules counts, not the reading around it.
    qint64 spentNs_ = 0;
    QElapsedTimer clock_;
};
