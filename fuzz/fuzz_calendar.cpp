// Any bytes as the user's iCalendar file: walked to its end as the
// registration walks it (events, time zones with their rules, recurring
// series), every item put through the candidate rules, the bounds holding;
// then looked through for what runs at one moment, series followed through
// their occurrences.
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/korvel_error.h"
#include "outlook/calendar_candidates.h"
#include "outlook/calendar_source.h"
#include "outlook/current_appointment.h"

namespace {
void Check(bool ok)
{
    if (!ok)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("calendar.ics"));
    {
        QFile file(path);
        Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const QDateTime now(QDate(2024, 3, 10), QTime(9, 17));

    const auto calendar = MakeCalendarSource(path);
    if (calendar->Connect() == CalendarRefusal::None) {
        AppointmentItem item;
        try {
            for (int n = 0; n < 100'000 && calendar->GetNext(item) == CalendarSource::Step::Item; ++n) {
                Check(item.Start.isValid());
                const QDateTime floor = HalfHourFloor(item.Start);
                Check(floor <= item.Start && floor.time().minute() % 30 == 0 && floor.time().second() == 0);
                if (const auto schedule = CandidateOf(item, now))
                    Check(schedule->StartTime > ToDayCount(now) - 1.0 - 1.0 / 24);
            }
        } catch (const KorvelError&) {
        }
        calendar->Release();
    }

    // The whole registration's walk, with a bound the input can reach.
    const auto again = MakeCalendarSource(path);
    try {
        const CandidateList list = CollectCandidates(*again, now, 1 + size % 5);
        Check(list.refusal == CalendarRefusal::None || list.schedules.isEmpty());
        Check(list.schedules.size() <= qsizetype(1 + size % 5));
    } catch (const KorvelError&) {
    }

    const auto looked = MakeCalendarSource(path);
    try {
        if (const auto running = CurrentAppointment(*looked, now))
            Check(running->Start <= now && now < running->End && running->Sensitivity != olPrivate);
    } catch (const KorvelError&) {
    }
    return 0;
}
