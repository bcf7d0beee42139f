// The appointment offered as destination: running now, not private, not
// free; the later-started of two running ones; read from an .ics fixture.
#include <QtTest>

#include "outlook/calendar_source.h"
#include "outlook/current_appointment.h"

namespace {
const QString Fixture = QStringLiteral(KORVEL_CALENDAR_FIXTURES "/now.ics");
const QString Recurring = QStringLiteral(KORVEL_CALENDAR_FIXTURES "/recurring.ics");
QDateTime at(int hour, int minute)
{
    return QDateTime(QDate(2024, 6, 3), QTime(hour, minute));
}
QDateTime on(int month, int day, int hour, int minute)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, minute));
}
} // namespace

class TestCurrentAppointment : public QObject {
    Q_OBJECT
private slots:
    void whatRunsNow_data();
    void whatRunsNow();
    void recurringSeries_data();
    void recurringSeries();
    void unusableCalendarOffersNothing();
};

void TestCurrentAppointment::whatRunsNow_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("subject"); // empty: nothing
    QTest::addColumn<QDateTime>("end");
    // The weekly meeting started after the training day, and the private and
    // the free one that started later still are never offered.
    QTest::newRow("inside the meeting") << at(10, 0) << QStringLiteral("定例会議 第3会議室") << at(10, 30);
    QTest::newRow("at the meeting's start") << at(9, 45) << QStringLiteral("定例会議 第3会議室") << at(10, 30);
    QTest::newRow("at its end: the day again") << at(10, 30) << QStringLiteral("終日研修") << at(17, 0);
    QTest::newRow("before the morning meeting") << at(9, 10) << QStringLiteral("終日研修") << at(17, 0);
    QTest::newRow("morning meeting") << at(9, 40) << QStringLiteral("朝会") << at(10, 0);
    QTest::newRow("after the day") << at(17, 0) << QString() << QDateTime();
    QTest::newRow("another day") << QDateTime(QDate(2024, 6, 4), QTime(10, 0)) << QString() << QDateTime();
}

void TestCurrentAppointment::whatRunsNow()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, subject);
    QFETCH(QDateTime, end);
    const std::unique_ptr<CalendarSource> calendar = MakeCalendarSource(Fixture);
    const std::optional<AppointmentItem> found = CurrentAppointment(*calendar, now);
    QCOMPARE(found.has_value(), !subject.isEmpty());
    if (found) {
        QCOMPARE(found->Subject, subject);
        QCOMPARE(found->End, end);
    }
}

// What runs now of a series is its occurrence, not the item that started it.
void TestCurrentAppointment::recurringSeries_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("subject"); // empty: nothing
    QTest::addColumn<QDateTime>("end");
    QTest::newRow("first meeting of a weekly series") << on(6, 3, 10, 0) << "週次定例" << on(6, 3, 10, 30);
    QTest::newRow("the same meeting a week on") << on(6, 10, 10, 0) << "週次定例" << on(6, 10, 10, 30);
    QTest::newRow("at the occurrence's end") << on(6, 10, 10, 30) << QString() << QDateTime();
    QTest::newRow("daily") << on(6, 10, 9, 5) << "朝会" << on(6, 10, 9, 15);
    QTest::newRow("excluded date") << on(6, 11, 9, 5) << QString() << QDateTime();
    QTest::newRow("second excluded date") << on(6, 12, 9, 5) << QString() << QDateTime();
    QTest::newRow("after the excluded dates") << on(6, 13, 9, 5) << "朝会" << on(6, 13, 9, 15);
    QTest::newRow("moved away from now") << on(6, 10, 13, 30) << QString() << QDateTime();
    QTest::newRow("moved to now") << on(6, 10, 15, 30) << "設計レビュー（時間変更）" << on(6, 10, 16, 0);
    QTest::newRow("the series after the move") << on(6, 17, 13, 30) << "設計レビュー" << on(6, 17, 14, 0);
    QTest::newRow("every other week") << on(6, 5, 11, 10) << "1on1" << on(6, 5, 11, 30);
    QTest::newRow("the week between") << on(6, 12, 11, 10) << QString() << QDateTime();
    QTest::newRow("an occurrence made private") << on(6, 19, 11, 10) << QString() << QDateTime();
    QTest::newRow("two weeks after that") << on(7, 3, 11, 10) << "1on1" << on(7, 3, 11, 30);
    QTest::newRow("last of a count") << on(6, 12, 14, 30) << "研修" << on(6, 12, 15, 0);
    QTest::newRow("past the count") << on(6, 13, 14, 30) << QString() << QDateTime();
    QTest::newRow("past the end date") << on(6, 18, 16, 10) << QString() << QDateTime();
    // Outlook ends a series at the last start in UTC.
    QTest::newRow("last before an end in utc") << on(6, 11, 16, 10) << "最終回のある定例" << on(6, 11, 16, 30);
    QTest::newRow("series in utc") << on(6, 10, 17, 10) << "夕会" << on(6, 10, 17, 30);
    QTest::newRow("zone's own summer time") << on(4, 8, 17, 10) << "ベルリン定例" << on(4, 8, 17, 30);
    QTest::newRow("zone's winter time") << on(3, 25, 18, 10) << "ベルリン定例" << on(3, 25, 18, 30);
    QTest::newRow("all-day series") << on(6, 14, 8, 0) << "在宅勤務" << QDateTime(QDate(2024, 6, 15), QTime(0, 0));
    QTest::newRow("daily since 1970") << on(6, 10, 12, 5) << "毎日の点検" << on(6, 10, 12, 15);
    QTest::newRow("extra date") << on(6, 13, 18, 30) << "月例会" << on(6, 13, 19, 0);
    // Beyond what is looked through: a million days from 1900, a rule of
    // every second. Neither is offered, and the walk ends at once.
    QTest::newRow("beyond the bounds") << on(6, 10, 20, 15) << QString() << QDateTime();
}

void TestCurrentAppointment::recurringSeries()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, subject);
    QFETCH(QDateTime, end);
    const std::unique_ptr<CalendarSource> calendar = MakeCalendarSource(Recurring);
    const std::optional<AppointmentItem> found = CurrentAppointment(*calendar, now);
    QCOMPARE(found ? found->Subject : QString(), subject);
    if (found)
        QCOMPARE(found->End, end);
}

void TestCurrentAppointment::unusableCalendarOffersNothing()
{
    const std::unique_ptr<CalendarSource> calendar = MakeCalendarSource(QStringLiteral("/nonexistent/cal.ics"));
    QVERIFY(!CurrentAppointment(*calendar, at(10, 0)));
}

int main(int argc, char* argv[])
{
    // The fixtures' times in UTC and in Berlin are read in a zone without
    // daylight saving.
    qputenv("TZ", "Asia/Tokyo");
    QCoreApplication app(argc, argv);
    TestCurrentAppointment test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_current_appointment.moc"
