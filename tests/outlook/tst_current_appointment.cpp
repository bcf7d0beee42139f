// The appointment offered as destination: running now, not private, not
// free; the later-started of two running ones; read from an .ics fixture.
#include <QtTest>

#include "outlook/calendar_source.h"
#include "outlook/current_appointment.h"

namespace {
const QString Fixture = QStringLiteral(KORVEL_CALENDAR_FIXTURES "/now.ics");
QDateTime at(int hour, int minute)
{
    return QDateTime(QDate(2024, 6, 3), QTime(hour, minute));
}
} // namespace

class TestCurrentAppointment : public QObject {
    Q_OBJECT
private slots:
    void whatRunsNow_data();
    void whatRunsNow();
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

void TestCurrentAppointment::unusableCalendarOffersNothing()
{
    const std::unique_ptr<CalendarSource> calendar = MakeCalendarSource(QStringLiteral("/nonexistent/cal.ics"));
    QVERIFY(!CurrentAppointment(*calendar, at(10, 0)));
}

QTEST_GUILESS_MAIN(TestCurrentAppointment)
#include "tst_current_appointment.moc"
