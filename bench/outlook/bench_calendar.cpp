// Reading calendar files of the sizes that used to hold the agent: a million
// future appointments, a time zone of 20,000 rules, and files right at the
// bounds the agent reads. For each: the time the walk takes (the user
// interface waits that long), the peak resident memory it added, and the
// resident memory and heap still held after the calendar is let go. Then the
// look for what runs now, which the destination dialog makes as it opens,
// through calendars of recurring series: ordinary ones, ones at the bound of
// occurrences followed, and rules libical searches long.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "outlook/calendar_bounds.h"
#include "outlook/calendar_candidates.h"
#include "outlook/calendar_source.h"
#include "outlook/current_appointment.h"

namespace {

// Takes the first line of /proc/self/status that starts with `field`, trims what follows the field
// name and converts its first space-separated word; "VmRSS:    12345 kB" gives 12345. It answers 0
// when the file cannot be opened, the field is absent or the word is not a number.
long StatusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').front().toLong();
    }
    return 0;
}

// The peak resident size counts from here on (Linux 4.0 and later).
void ResetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// With glibc, the bytes held in allocated chunks plus those in separately mapped blocks. Elsewhere
// it is 0, so the heap column shows only zeros.
qint64 HeapInUse()
{
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    return static_cast<qint64>(info.uordblks + info.hblkhd);
#else
    return 0;
#endif
}

// Local time in the basic form with no zone suffix: 10 June 2024 at 10:10 gives 20240610T101000.
// It is floating time unless the caller adds a TZID parameter.
QByteArray Stamp(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyyMMdd'T'HHmmss")).toLatin1();
}

// Writes the calendar part by part, so the benchmark itself stays small.
qint64 WriteCalendar(const QString& path, const std::function<void(QFile&)>& body)
{
    // Answers -1 when the file cannot be opened; otherwise its size feeds the MiB column.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//KorvelPop bench//EN\r\n");
    body(f);
    f.write("END:VCALENDAR\r\n");
    return f.size();
}

// Writes `count` half-hour events one hour apart with the index as UID: event 2 starts 7200 s
// after `first` and ends 1800 s later. When `tzid` is given, both times carry it as a TZID
// parameter.
void Events(QFile& f, int count, const QDateTime& first, const QByteArray& tzid = {})
{
    const QByteArray zone = tzid.isEmpty() ? QByteArray() : ";TZID=" + tzid;
    QByteArray part;
    for (int i = 0; i < count; ++i) {
        const QDateTime start = first.addSecs(qint64(i) * 3600);
        part += "BEGIN:VEVENT\r\nUID:" + QByteArray::number(i) + "\r\nDTSTART" + zone + ":" + Stamp(start) + "\r\nDTEND"
            + zone + ":" + Stamp(start.addSecs(1800)) + "\r\nSUMMARY:meeting " + QByteArray::number(i)
            + "\r\nEND:VEVENT\r\n";
        // The text goes out after each MiB, so a million events never sit in the benchmark's own
        // memory at once, which would blur the peak it reports.
        if (part.size() > 1 << 20) {
            f.write(part);
            part.clear();
        }
    }
    f.write(part);
}

// Even rule indices write a STANDARD block and odd ones a DAYLIGHT block with the same fixed
// content, so 20,000 rules mean 10,000 of each.
void Zone(QFile& f, const QByteArray& tzid, int rules)
{
    f.write("BEGIN:VTIMEZONE\r\nTZID:" + tzid + "\r\n");
    for (int i = 0; i < rules; ++i) {
        f.write(i % 2 ? "BEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
                        "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
                      : "BEGIN:STANDARD\r\nDTSTART:16010101T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
                        "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n");
    }
    f.write("END:VTIMEZONE\r\n");
}

const char* OutcomeOf(const CandidateList& found)
{
    switch (found.refusal) {
    // A calendar that is accepted but yields no schedules is told apart from one that yields some.
    case CalendarRefusal::None: return found.schedules.isEmpty() ? "nothing to register" : "registered";
    case CalendarRefusal::CannotUse: return "cannot use";
    case CalendarRefusal::TooLarge: return "refused: too large";
    case CalendarRefusal::TooManyCandidates: return "refused: too many candidates";
    }
    // Reached only if the refusal holds a value none of the cases name.
    return "";
}

void Measure(const char* label, const QString& path, qint64 bytes)
{
    // The resident and heap figures are read before the peak is reset, so every later column is a
    // difference from this point.
    const long rssBefore = StatusKiB("VmRSS:");
    const qint64 heapBefore = HeapInUse();
    ResetPeak();
    QElapsedTimer timer;
    timer.start();
    qsizetype candidates = 0;
    const char* outcome = "";
    {
        // The calendar lives only inside this block, so its teardown falls within the timed span
        // and is finished before the held figures are read.
        const auto calendar = MakeCalendarSource(path);
        const CandidateList found = CollectCandidates(*calendar, QDateTime::currentDateTime());
        candidates = found.schedules.size();
        outcome = OutcomeOf(found);
        calendar->Release();
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    // Because the peak was reset just before the walk, the high-water mark minus the starting size
    // is what the walk added.
    const long peak = StatusKiB("VmHWM:");
    // The count is cast to ssize_t to match the %zd conversion.
    std::printf("%-44s %8.1f %9.0f %8zd %9.1f %9.1f %9.1f  %s\n", label, bytes / 1048576.0, ms,
                static_cast<ssize_t>(candidates), (peak - rssBefore) / 1024.0,
                (StatusKiB("VmRSS:") - rssBefore) / 1024.0, (HeapInUse() - heapBefore) / 1048576.0, outcome);
}

// `count` series of one rule, each half an hour long from `first` on, at one
// of eight hours of the day, the week after their start excluded.
void Series(QFile& f, int count, const QDateTime& first, const QByteArray& rule)
{
    QByteArray part;
    for (int i = 0; i < count; ++i) {
        // `i % 8` spreads the series over eight start hours. From 10:00 that is 10:00 to 17:00, so
        // only every eighth series runs at a 10:10 look.
        const QDateTime start = first.addSecs(qint64(i % 8) * 3600);
        part += "BEGIN:VEVENT\r\nUID:s" + QByteArray::number(i) + "\r\nDTSTART:" + Stamp(start) + "\r\nDTEND:"
            + Stamp(start.addSecs(1800)) + "\r\nRRULE:" + rule + "\r\nEXDATE:" + Stamp(start.addDays(7))
            + "\r\nSUMMARY:series " + QByteArray::number(i) + "\r\nEND:VEVENT\r\n";
    }
    f.write(part);
}

// The same measurement as Measure, without the heap column, with the look time given by the caller
// and with no explicit Release.
void MeasureLook(const char* label, const QString& path, qint64 bytes, const QDateTime& now)
{
    const long rssBefore = StatusKiB("VmRSS:");
    ResetPeak();
    QElapsedTimer timer;
    timer.start();
    std::optional<AppointmentItem> found;
    {
        const auto calendar = MakeCalendarSource(path);
        found = CurrentAppointment(*calendar, now);
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("%-44s %8.1f %9.0f %9.1f  %s\n", label, bytes / 1048576.0, ms,
                (StatusKiB("VmHWM:") - rssBefore) / 1024.0,
                found ? qPrintable(QStringLiteral("offers ") + found->Subject) : "offers nothing");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("calendar.ics"));
    // The future cases start tomorrow relative to the clock, so they stay in the future whenever
    // the run happens.
    const QDateTime tomorrow = QDateTime::currentDateTime().addDays(1);
    const QDateTime longAgo(QDate(2001, 1, 1), QTime(9, 0));
    using namespace CalendarBounds;

    std::printf("%-44s %8s %9s %8s %9s %9s %9s  %s\n", "calendar", "MiB", "walk ms", "sent", "peak MiB", "held MiB",
                "heap MiB", "outcome");
    struct Case {
        const char* label;
        std::function<void(QFile&)> body;
    };
    // Counts come from CalendarBounds so each case sits on a bound or one past it. The labels are
    // fixed text and only match while those constants keep the values they name.
    const QList<Case> cases{
        {"1,000,000 future appointments", [&](QFile& f) { Events(f, 1'000'000, tomorrow); }},
        {"zone of 20,000 rules, 1,000 appointments",
         [&](QFile& f) {
             Zone(f, "Custom", 20'000);
             Events(f, 1'000, tomorrow, "Custom");
         }},
        {"99,990 past appointments (component bound)", [&](QFile& f) { Events(f, MaxComponents - 10, longAgo); }},
        {"10,000 future appointments (candidate bound)", [&](QFile& f) { Events(f, int(MaxCandidates), tomorrow); }},
        {"10,001 future appointments", [&](QFile& f) { Events(f, int(MaxCandidates) + 1, tomorrow); }},
        {"custom zone of 20 rules, 99,000 past ones",
         [&](QFile& f) {
             Zone(f, "Custom", int(MaxZoneRules));
             Events(f, 99'000, longAgo, "Custom");
         }},
        {"custom zone of 20 rules, 10,000 after 2037",
         [&](QFile& f) {
             Zone(f, "Custom", int(MaxZoneRules));
             Events(f, int(MaxCandidates), QDateTime(QDate(2040, 1, 1), QTime(9, 0)), "Custom");
         }},
        {"custom zone of 20 rules, 10,000 in 3000",
         [&](QFile& f) {
             Zone(f, "Custom", int(MaxZoneRules));
             Events(f, int(MaxCandidates), QDateTime(QDate(3000, 1, 1), QTime(9, 0)), "Custom");
         }},
    };
    // Each case writes the same path afresh and deletes it once measured, so only one calendar is
    // on disk at a time.
    for (const Case& c : cases) {
        const qint64 bytes = WriteCalendar(path, c.body);
        Measure(c.label, path, bytes);
        QFile::remove(path);
    }

    // Monday 10:10 of a week in the past, so the figures do not change with
    // the day they are taken on.
    const QDateTime now(QDate(2024, 6, 10), QTime(10, 10));
    // The weekly series start here at 10:00 and run until the fixed look at 10:10 five years
    // later.
    const QDateTime monday(QDate(2019, 6, 3), QTime(10, 0));
    std::printf("\n%-44s %8s %9s %9s  %s\n", "what runs now", "MiB", "look ms", "peak MiB", "outcome");
    // The daily series of 999 start two years before the look and still cover it. Those starting
    // in 1990 test how far occurrences are followed: 10 series for the bound and 1,000 for the
    // time. February 31st never occurs, and a secondly rule yields an occurrence every second.
    const QList<Case> looks{
        {"2,000 weekly series of five years",
         [&](QFile& f) { Series(f, 2'000, monday, "FREQ=WEEKLY;BYDAY=MO,WE,FR"); }},
        {"2,000 daily series of 999, two years",
         [&](QFile& f) { Series(f, 2'000, QDateTime(QDate(2022, 6, 10), QTime(10, 0)), "FREQ=DAILY;COUNT=999"); }},
        {"10 daily series of 10^6 from 1990 (bound)",
         [&](QFile& f) { Series(f, 10, QDateTime(QDate(1990, 1, 1), QTime(10, 0)), "FREQ=DAILY;COUNT=1000000"); }},
        {"1,000 daily series of 10^6 from 1990 (time)",
         [&](QFile& f) { Series(f, 1'000, QDateTime(QDate(1990, 1, 1), QTime(10, 0)), "FREQ=DAILY;COUNT=1000000"); }},
        {"5 monthly series on February 31st",
         [&](QFile& f) { Series(f, 5, monday, "FREQ=MONTHLY;BYMONTHDAY=31;BYMONTH=2"); }},
        {"1,000 series every second",
         [&](QFile& f) { Series(f, 1'000, monday, "FREQ=SECONDLY"); }},
    };
    // Every look uses the same fixed `now`, so the outcome column does not depend on the day of
    // the run.
    for (const Case& c : looks) {
        const qint64 bytes = WriteCalendar(path, c.body);
        MeasureLook(c.label, path, bytes, now);
        QFile::remove(path);
    }
    return 0;
}
