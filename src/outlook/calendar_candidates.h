#pragma once
// Which appointments go to the portal, and in what form.
#include <QDateTime>
#include <optional>

#include "core/portal_records.h"
#include "outlook/calendar_source.h"

// Minutes down to 0 or 30, seconds and milliseconds to 0; never rounds up.
QDateTime HalfHourFloor(const QDateTime& t);

// Days since 1899-12-30 00:00 with the time of day as fraction, local time.
TDateTime ToDayCount(const QDateTime& local);

// The portal's status for a busy status; nullopt for a free appointment,
// which is never sent.
std::optional<qint64> ScheduleStatusOf(int busyStatus);

// The appointments that start later than one day before now and are neither
// private nor free, in the calendar's order, as schedules with ID 0.
ArrayOfTSchedule CollectCandidates(const QList<AppointmentItem>& items, const QDateTime& now);

// The balloon after the portal took the candidates: its count of added
// schedules, or its failure code.
QString RegistrationResultText(qsizetype candidates, qint32 result);
