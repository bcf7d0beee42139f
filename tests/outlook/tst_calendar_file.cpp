// Reading the calendar file: the bounds past which it is refused, and that the
// reader holds one component at a time and gives back all it took.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "fakes/sanitizers.h"
#include "outlook/calendar_bounds.h"
#include "outlook/calendar_candidates.h"
#include "outlook/calendar_source.h"

Q_DECLARE_METATYPE(CalendarRefusal)

namespace {
const QDateTime Now(QDate(2030, 1, 10), QTime(9, 0));

QByteArray Calendar(const QByteArray& body)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//KorvelPop tests//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// A content line folded at 75 octets, as writers do.
QByteArray Folded(const QByteArray& line)
{
    QByteArray folded = line.left(75);
    for (qsizetype at = 75; at < line.size(); at += 74)
        folded += "\r\n " + line.mid(at, 74);
    return folded + "\r\n";
}

QByteArray Event(const QByteArray& tzid = {}, const QByteArray& extra = {})
{
    const QByteArray zone = tzid.isEmpty() ? QByteArray() : ";TZID=" + tzid;
    return "BEGIN:VEVENT\r\nDTSTART" + zone + ":20300110T101500\r\nDTEND" + zone
        + ":20300110T104500\r\nSUMMARY:meeting\r\n" + extra + "END:VEVENT\r\n";
}

// A zone of alternating standard and daylight rules.
QByteArray Zone(const QByteArray& tzid, int rules, const QByteArray& location = {})
{
    QByteArray zone = "BEGIN:VTIMEZONE\r\nTZID:" + tzid + "\r\n";
    if (!location.isEmpty())
        zone += "X-LIC-LOCATION:" + location + "\r\n";
    for (int i = 0; i < rules; ++i) {
        const QByteArray kind = i % 2 ? "DAYLIGHT" : "STANDARD";
        zone += "BEGIN:" + kind + "\r\nDTSTART:" + QByteArray::number(1601 + i) + "0101T020000\r\n"
            + (i % 2 ? "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
                     : "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n")
            + "END:" + kind + "\r\n";
    }
    return zone + "END:VTIMEZONE\r\n";
}

QByteArray Repeated(const QByteArray& part, qsizetype times)
{
    QByteArray all;
    all.reserve(part.size() * times);
    for (qsizetype i = 0; i < times; ++i)
        all += part;
    return all;
}

bool Write(const QString& path, const QByteArray& contents)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(contents) == contents.size();
}

// Bytes the heap hands out right now.
qint64 HeapInUse()
{
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    return static_cast<qint64>(info.uordblks + info.hblkhd);
#else
    return 0;
#endif
}
} // namespace

class TestCalendarFile : public QObject {
    Q_OBJECT
private slots:
    void bounds_data();
    void bounds();
    void holdsOneComponentAtATimeAndGivesAllBack();
};

void TestCalendarFile::bounds_data()
{
    using namespace CalendarBounds;
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<CalendarRefusal>("refusal");

    // Every BEGIN counts, the calendar's own included.
    const QByteArray todo = "BEGIN:VTODO\r\nSUMMARY:later\r\nEND:VTODO\r\n";
    QTest::newRow("components at the bound") << Event() + Repeated(todo, MaxComponents - 2) << CalendarRefusal::None;
    QTest::newRow("one component over") << Event() + Repeated(todo, MaxComponents - 1) << CalendarRefusal::TooLarge;

    const QByteArray description = "DESCRIPTION:";
    QTest::newRow("a description at the line bound")
        << Event({}, Folded(description + QByteArray(MaxLineBytes - description.size(), 'x'))) << CalendarRefusal::None;
    QTest::newRow("a description one byte over")
        << Event({}, Folded(description + QByteArray(MaxLineBytes - description.size() + 1, 'x')))
        << CalendarRefusal::TooLarge;
    // What the registration does not read is not kept, however long.
    QTest::newRow("a long attachment") << Event(
        {}, Folded("ATTACH;ENCODING=BASE64;VALUE=BINARY:" + QByteArray(4 * MaxLineBytes, 'A')))
                                       << CalendarRefusal::None;

    QTest::newRow("a custom zone at the rule bound")
        << Zone("Custom", MaxZoneRules) + Event("Custom") << CalendarRefusal::None;
    QTest::newRow("a custom zone one rule over")
        << Zone("Custom", MaxZoneRules + 1) + Event("Custom") << CalendarRefusal::TooLarge;
    // A zone's whole history, as some writers give it, for a zone the system knows.
    QTest::newRow("a known zone with its history")
        << Zone("Europe/Berlin", 500) + Event("Europe/Berlin") << CalendarRefusal::None;
    QTest::newRow("a zone known by its location")
        << Zone("Berlin time", 500, "Europe/Berlin") + Event("Berlin time") << CalendarRefusal::None;

    QByteArray zones;
    for (qsizetype i = 0; i < MaxZones; ++i)
        zones += Zone("Zone " + QByteArray::number(i), 2);
    QTest::newRow("zones at the bound") << zones + Event("Zone 0") << CalendarRefusal::None;
    QTest::newRow("one zone over") << zones + Zone("One more", 2) + Event() << CalendarRefusal::TooLarge;
}

void TestCalendarFile::bounds()
{
    QFETCH(QByteArray, body);
    QFETCH(CalendarRefusal, refusal);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("calendar.ics"));
    QVERIFY(Write(path, Calendar(body)));
    const auto calendar = MakeCalendarSource(path);
    const CandidateList found = CollectCandidates(*calendar, Now);
    calendar->Release();
    QCOMPARE(found.refusal, refusal);
    // Within the bounds the one event is read whole.
    if (refusal == CalendarRefusal::None) {
        QCOMPARE(found.schedules.size(), 1);
        QCOMPARE(found.schedules.front().Subject, QStringLiteral("meeting"));
        QCOMPARE(found.schedules.front().Comment.size(),
                 QTest::currentDataTag() == QByteArray("a description at the line bound")
                     ? CalendarBounds::MaxLineBytes - 12
                     : 0);
    } else {
        QVERIFY(found.schedules.isEmpty());
    }
}

void TestCalendarFile::holdsOneComponentAtATimeAndGivesAllBack()
{
    if (!MemoryFiguresMeaningful)
        QSKIP("memory figures mean nothing under AddressSanitizer");
#ifndef __GLIBC__
    QSKIP("needs glibc's heap figures");
#endif
    // Some 13 MB of past appointments as Outlook exports them, none of them a
    // candidate: a whole-file reader holds several times that at once.
    const QByteArray text = "DESCRIPTION:" + QByteArray(300, 'd') + "\r\n";
    const QByteArray alarm =
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nDESCRIPTION:reminder\r\nEND:VALARM\r\n";
    const QByteArray attachment = Folded("ATTACH;ENCODING=BASE64;VALUE=BINARY:" + QByteArray(200, 'A'));
    QByteArray past = "BEGIN:VEVENT\r\nDTSTART;TZID=Europe/Berlin:20000110T101500\r\nDTEND;TZID=Europe/Berlin:"
                      "20000110T104500\r\nSUMMARY:long ago\r\n"
        + text + attachment + alarm + "END:VEVENT\r\n";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("calendar.ics"));
    QVERIFY(Write(path, Calendar(Zone("Europe/Berlin", 2) + Repeated(past, 20'000))));

    const auto calendar = MakeCalendarSource(path);
    const auto walk = [&](qint64* peak) {
        QCOMPARE(calendar->Connect(), CalendarRefusal::None);
        AppointmentItem item;
        int items = 0;
        while (calendar->GetNext(item) == CalendarSource::Step::Item) {
            if (++items % 500 == 0)
                *peak = std::max(*peak, HeapInUse());
        }
        QCOMPARE(items, 20'000);
        calendar->Release();
    };
    qint64 unused = 0;
    walk(&unused); // what the first use sets up for good (zone data, libical's tables)

    const qint64 before = HeapInUse();
    qint64 peak = before;
    walk(&peak);
    const qint64 after = HeapInUse();
    QVERIFY2(peak - before < 1024 * 1024, qPrintable(QStringLiteral("%1 bytes held while reading").arg(peak - before)));
    QVERIFY2(after - before < 16 * 1024, qPrintable(QStringLiteral("%1 bytes left held").arg(after - before)));
}

QTEST_GUILESS_MAIN(TestCalendarFile)
#include "tst_calendar_file.moc"
