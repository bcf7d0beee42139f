#pragma once
// Which appointments go to the portal, and in what form.
#include <QDateTime>
#include <optional>

#include "core/portal_records.h"
#include "outlook/calendar_bounds.h"
#include "outlook/calendar_source.h"

// Minutes down to 0 or 30, seconds and milliseconds to 0; never rounds up.
QDateTime HalfHourFloor(const QDateTime& t);

// Days since 1899-12-30 00:00 with the time of day as fraction, local time.
TDateTime ToDayCount(const QDateTime& local);

// The portal's status for a busy status; nullopt for a free appointment,
// which is never sent.
std::optional<qint64> ScheduleStatusOf(int busyStatus);

// The schedule an appointment is sent as: one that starts later than one day
// before now and is neither private nor free; nullopt for any other.
std::optional<TSchedule> CandidateOf(const AppointmentItem& item, const QDateTime& now);

struct CandidateList {
    CalendarRefusal refusal = CalendarRefusal::None;
    ArrayOfTSchedule schedules; // in the calendar's order, ID 0; empty when refused
};

// Attaches to the calendar and walks it once, keeping only the candidates.
// More than maxCandidates of them is refused as a whole: nothing is sent.
CandidateList CollectCandidates(CalendarSource& calendar, const QDateTime& now,
                                qsizetype maxCandidates = CalendarBounds::MaxCandidates);

// The balloon that says why nothing was registered.
QString RefusalText(CalendarRefusal refusal);

// The balloon after the portal took the candidates: its count of added
// schedules, or its failure code.
QString RegistrationResultText(qsizetype candidates, qint32 result);
