/*
 * Finds which occurrences of a recurring event run at one moment. runningAt gathers the event's
 * own first occurrence, then the occurrences of each RRULE through followRule, then each RDATE. It
 * then sorts them by start and removes repeated starts and excluded dates. followRule drives
 * libical's iterator over a window around now. Only the time spent inside it adds to spentNs_,
 * which is never reset, so one time budget covers every rule of every event the same object
 * handles.
 */
#include "outlook/ics_occurrences_linux.h"

#include <algorithm>

#include "outlook/calendar_bounds.h"
#include "outlook/ics_zones_linux.h"

namespace {

// Only daily, weekly, monthly and yearly rules are followed. Hourly, minutely, secondly and any
// unknown frequency give false.
bool Followed(icalrecurrencetype_frequency frequency)
{
    switch (frequency) {
    case ICAL_DAILY_RECURRENCE:
    case ICAL_WEEKLY_RECURRENCE:
    case ICAL_MONTHLY_RECURRENCE:
    case ICAL_YEARLY_RECURRENCE: return true;
    default: return false;
    }
}

} // namespace

// For an all-day event the whole days are counted first and secs holds only what is left over. An
// all-day event from the 3rd to the 5th thus gives days 2 and secs 0, even where a change of
// offset falls between those days. A timed event keeps days 0 and puts the whole span in secs.
IcsOccurrences::Length IcsOccurrences::lengthOf(const Occurrence& first, bool allDay)
{
    Length length;
    if (allDay)
        length.days = first.start.date().daysTo(first.end.date());
    length.secs = first.start.addDays(length.days).secsTo(first.end);
    return length;
}

IcsOccurrences::IcsOccurrences(QDateTime now) :
    now_(std::move(now))
{}

bool IcsOccurrences::IsRecurring(icalcomponent* event)
{
    return icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY)
        || icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
}

// The clock runs only inside followRule. While it is invalid, only the time already summed counts.
// The bound is in milliseconds, hence the factor of 1,000,000 against nanoseconds.
bool IcsOccurrences::timeLeft() const
{
    const qint64 now = clock_.isValid() ? clock_.nsecsElapsed() : 0;
    return spentNs_ + now < CalendarBounds::MaxOccurrenceSearchMs * 1'000'000;
}

QList<Occurrence> IcsOccurrences::runningAt(icalcomponent* event, const Occurrence& first, IcsZones& zones)
{
    icalproperty* startProperty = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    // Without DTSTART no rule can be expanded, so nothing counts as running.
    if (!startProperty)
        return {};
    const icaltimetype start = icalproperty_get_dtstart(startProperty);
    // Whether the length counts days depends on DTSTART being a date, not on the shape of `first`.
    const Length length = lengthOf(first, icaltime_is_date(start));

    QList<Occurrence> found;
    const auto consider = [&](const Occurrence& occurrence) {
        if (occurrence.start.isValid() && occurrence.start <= now_ && now_ < occurrence.end)
            found.append(occurrence);
    };
    // The event's own start is its first occurrence, whether the rule
    // matches it or not.
    consider(first);
    // Each rule is timed on its own. The clock is invalidated after each one so that timeLeft,
    // between rules, sees only the accumulated sum.
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
        clock_.start();
        followRule(icalproperty_get_rrule(p), startProperty, start, length, zones, found);
        spentNs_ += clock_.nsecsElapsed();
        clock_.invalidate();
    }
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
        // An RDATE holds either a plain time, which lasts as long as the first occurrence, or a
        // period, which ends at its own end or after its duration.
        if (!icaltime_is_null_time(value.time)) {
            const QDateTime at = zones.localTime(p, value.time);
            consider({at, length.endOf(at)});
        } else if (!icaltime_is_null_time(value.period.start)) {
            const QDateTime at = zones.localTime(p, value.period.start);
            consider({at, icaltime_is_null_time(value.period.end)
                              ? at.addSecs(icaldurationtype_as_int(value.period.duration))
                              : zones.localTime(p, value.period.end)});
        }
    }
    // When nothing runs, the excluded dates need not be read.
    if (found.isEmpty())
        return found;

    QList<QDateTime> excluded;
    QList<QDate> excludedDays;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
        const icaltimetype time = icalproperty_get_exdate(p);
        const QDateTime at = zones.localTime(p, time);
        if (!at.isValid())
            continue;
        // An excluded date removes every occurrence starting on that local day. An excluded time
        // removes only the occurrence starting exactly then.
        if (icaltime_is_date(time))
            excludedDays.append(at.date());
        else
            excluded.append(at);
    }
    // The stable sort keeps equal starts in the order they were found: the event's own first, then
    // each rule's, then the extra dates. The loop below keeps only the first of each start.
    std::stable_sort(found.begin(), found.end(),
                     [](const Occurrence& a, const Occurrence& b) { return a.start < b.start; });
    QList<Occurrence> running;
    for (const Occurrence& occurrence : std::as_const(found)) {
        if ((!running.isEmpty() && running.last().start == occurrence.start) || excluded.contains(occurrence.start)
            || excludedDays.contains(occurrence.start.date()))
            continue;
        running.append(occurrence);
    }
    return running;
}

void IcsOccurrences::followRule(icalrecurrencetype rule, icalproperty* startProperty, icaltimetype start,
                                const Length& length, IcsZones& zones, QList<Occurrence>& found)
{
    // Once the budget is spent, later rules are skipped entirely.
    if (!Followed(rule.freq) || !timeLeft())
        return;
    // An end in UTC, as Outlook writes it, compared in the start's own terms:
    // libical would compare the clock times as they stand.
    if (!icaltime_is_null_time(rule.until) && icaltime_is_utc(rule.until) && !icaltime_is_utc(start))
        rule.until = zones.wallTime(startProperty, start, zones.localTime(nullptr, rule.until));
    // A count must be followed from the first occurrence. A rule without one
    // is taken up shortly before the first occurrence that could run now,
    // and cut a day after now, so libical never searches past it for a day
    // the rule matches.
    const bool counted = rule.count > 0;
    // The end is cut to a day after now, in the start's terms. A rule's own UNTIL that comes
    // earlier is kept.
    if (!counted) {
        const icaltimetype horizon = zones.wallTime(startProperty, start, now_.addDays(1));
        if (icaltime_is_null_time(rule.until) || icaltime_compare(horizon, rule.until) < 0)
            rule.until = horizon;
    }
    icalrecur_iterator* iterator = icalrecur_iterator_new(rule, start);
    if (!iterator)
        return;
    if (!counted) {
        // The search starts at now less the longest an occurrence can last (its length plus an
        // hour) and one more day. For a two-hour meeting that is now less 1 day and 3 hours. This
        // start is used only when it is later than DTSTART. If libical refuses it, the iterator is
        // made again and runs from DTSTART.
        const icaltimetype from =
            zones.wallTime(startProperty, start, now_.addSecs(-length.upperSecs()).addDays(-1));
        if (icaltime_compare(from, start) > 0 && !icalrecur_iterator_set_start(iterator, from)) {
            icalrecur_iterator_free(iterator);
            iterator = icalrecur_iterator_new(rule, start);
            if (!iterator)
                return;
        }
    }
    // Iteration ends at the step bound, the time bound, the rule's end, or the first occurrence
    // starting after now, since no later one can run now.
    for (int step = 0; step < CalendarBounds::MaxOccurrenceSteps && timeLeft(); ++step) {
        const icaltimetype next = icalrecur_iterator_next(iterator);
        if (icaltime_is_null_time(next))
            break;
        const QDateTime at = zones.localTime(startProperty, next);
        if (!at.isValid() || at > now_)
            break;
        const QDateTime end = length.endOf(at);
        // Occurrences that have already ended are skipped but do not stop the loop.
        if (now_ < end)
            found.append({at, end});
    }
    icalrecur_iterator_free(iterator);
}
