#pragma once
// The appointment the user is in right now, if the calendar has one worth
// offering as a destination: running at this moment, neither private nor
// free.
#include <QDateTime>
#include <optional>

#include "outlook/calendar_source.h"

// Whether the appointment runs at `now` (its start counts, its end does not)
// and may be shown: not private, not free.
bool IsOfferable(const AppointmentItem& item, const QDateTime& now);

// Walks the calendar once and lets it go. A recurring series runs now when
// one of its occurrences does; a changed occurrence replaces the series' own.
// Of several running appointments, the one that started last (the meeting
// inside the all-day block); on a tie the first the calendar yields. Nothing when the calendar cannot be used or
// is beyond the agent's bounds; a reading error is thrown as KorvelError.
std::optional<AppointmentItem> CurrentAppointment(CalendarSource& calendar, const QDateTime& now);
