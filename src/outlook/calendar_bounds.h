#pragma once
// How much calendar the registration reads and sends, at most. Beyond these
// the agent refuses the calendar with a message and sends nothing: reading
// more would hold the user interface and the memory for nothing a person can
// use, and the portal resets a request of a million schedules.
//
// The yardstick is a real year of a busy calendar: sixteen half-hour
// meetings on each of 250 working days is 4,000 appointments, each 1-2 KB as
// Outlook and Evolution write them (an invitation carries its text), so
// under 8 MB and about 8,000 components with an alarm each.
#include <QtGlobal>

namespace CalendarBounds {
// The file holds every past year too: eight such years.
inline constexpr qint64 MaxFileBytes = qint64(64) * 1024 * 1024;
// Every BEGIN in the file (events, alarms, to-dos, zones and their rules):
// twelve such years.
inline constexpr qsizetype MaxComponents = 100'000;
// One unfolded line the agent keeps (a subject, a description, a rule): a
// long invitation text is some 10 KB.
inline constexpr qsizetype MaxLineBytes = 1024 * 1024;
// Time zones defined in the file: a calendar names the few its user meets in.
inline constexpr qsizetype MaxZones = 100;
// Rules of a zone the system does not know by name and the file alone
// defines: Outlook writes two (standard and daylight time); a writer that
// spells out a zone's whole history names it by its IANA name instead.
inline constexpr qsizetype MaxZoneRules = 20;
// Schedules sent in the one request: two and a half such years ahead, when
// real calendars are planned months ahead.
inline constexpr qsizetype MaxCandidates = 10'000;
// Looking for what runs now, a series is followed through its occurrences up
// to now. One without an end is taken up shortly before now; one with a count
// of occurrences must be followed from its start, for at most this many of
// them (a daily series of thirteen years; Outlook's own counts stop at 999).
inline constexpr int MaxOccurrenceSteps = 5'000;
// And all the series of one look together for at most this long: the look is
// made while the destination dialog opens. Series past it are not followed.
inline constexpr qint64 MaxOccurrenceSearchMs = 250;
} // namespace CalendarBounds
