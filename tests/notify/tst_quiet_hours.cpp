// Quiet hours on a clock the test sets: when a pause ends, what it holds, the
// one summary, and the desktop's own do-not-disturb.
#include <QtTest>

#include "notify/quiet_hours.h"

namespace {
QDateTime at(int day, int hour, int minute)
{
    return QDateTime(QDate(2024, 6, day), QTime(hour, minute));
}
} // namespace

class TestQuietHours : public QObject {
    Q_OBJECT
private slots:
    void endOfAPause_data();
    void endOfAPause();
    void holdsUntilTheEndThenOneSummary();
    void nothingHeldSaysNothing();
    void desktopQuietHoldsAndIsNeverDropped();
    void resumeBeforeTheEnd();
    void hintLine_data();
    void hintLine();
};

void TestQuietHours::endOfAPause_data()
{
    QTest::addColumn<int>("span");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("end");
    using S = QuietHours::Span;
    QTest::newRow("30 minutes") << int(S::HalfHour) << at(3, 10, 0) << at(3, 10, 30);
    QTest::newRow("30 minutes over midnight") << int(S::HalfHour) << at(3, 23, 45) << at(4, 0, 15);
    QTest::newRow("an hour") << int(S::Hour) << at(3, 16, 20) << at(3, 17, 20);
    QTest::newRow("morning, chosen in the day") << int(S::UntilMorning) << at(3, 10, 0) << at(4, 8, 0);
    QTest::newRow("morning, chosen at the hour") << int(S::UntilMorning) << at(3, 8, 0) << at(4, 8, 0);
    QTest::newRow("morning, chosen after midnight") << int(S::UntilMorning) << at(4, 1, 30) << at(4, 8, 0);
    QTest::newRow("morning, at the end of the month")
        << int(S::UntilMorning) << QDateTime(QDate(2024, 6, 30), QTime(22, 0))
        << QDateTime(QDate(2024, 7, 1), QTime(8, 0));
}

void TestQuietHours::endOfAPause()
{
    QFETCH(int, span);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, end);
    QCOMPARE(QuietHours::EndOf(QuietHours::Span(span), now), end);
}

void TestQuietHours::holdsUntilTheEndThenOneSummary()
{
    QuietHours q;
    QVERIFY(!q.hold(at(3, 9, 0), false, 1)); // not paused: announced as usual
    q.pauseUntil(at(3, 10, 30));
    QVERIFY(q.hold(at(3, 10, 0), false, 1));
    QVERIFY(q.hold(at(3, 10, 10), false, 1));
    QVERIFY(q.hold(at(3, 10, 20), false, 2)); // one poll, two new items: both counted
    QCOMPARE(q.release(at(3, 10, 29), false), std::nullopt); // still quiet
    QVERIFY(q.hold(at(3, 10, 29), false, 1));
    QCOMPARE(q.release(at(3, 10, 30), false), std::optional<int>(5));
    QVERIFY(!q.pausedUntil());
    // The summary was the end of it: the count starts afresh.
    QCOMPARE(q.release(at(3, 10, 31), false), std::optional<int>(0));
    QVERIFY(!q.hold(at(3, 10, 31), false, 1));
}

void TestQuietHours::nothingHeldSaysNothing()
{
    QuietHours q;
    q.pauseUntil(at(3, 11, 0));
    QCOMPARE(q.release(at(3, 11, 0), false), std::optional<int>(0));
}

void TestQuietHours::desktopQuietHoldsAndIsNeverDropped()
{
    QuietHours q;
    QVERIFY(q.hold(at(3, 10, 0), true, 1));
    QCOMPARE(q.release(at(3, 10, 30), true), std::nullopt);
    // The user's pause ends while the desktop is still quiet: still held.
    q.pauseUntil(at(3, 11, 0));
    QVERIFY(q.hold(at(3, 10, 40), false, 1));
    QCOMPARE(q.release(at(3, 11, 0), true), std::nullopt);
    QVERIFY(!q.pausedUntil());
    QCOMPARE(q.held(), 2);
    QCOMPARE(q.release(at(3, 11, 5), false), std::optional<int>(2));
}

void TestQuietHours::resumeBeforeTheEnd()
{
    QuietHours q;
    q.pauseUntil(at(4, 8, 0));
    QVERIFY(q.hold(at(3, 20, 0), false, 1));
    q.resume();
    QVERIFY(!q.quiet(at(3, 20, 1), false));
    QCOMPARE(q.release(at(3, 20, 1), false), std::optional<int>(1));
}

void TestQuietHours::hintLine_data()
{
    QTest::addColumn<std::optional<QDateTime>>("until");
    QTest::addColumn<QString>("line");
    QTest::newRow("today") << std::optional(at(3, 10, 30)) << QStringLiteral("10:30まで通知を一時停止中");
    QTest::newRow("tomorrow") << std::optional(at(4, 8, 0)) << QStringLiteral("明日 8:00まで通知を一時停止中");
    QTest::newRow("the desktop") << std::optional<QDateTime>()
                                 << QStringLiteral("ﾃﾞｽｸﾄｯﾌﾟの設定により通知を一時停止中");
}

void TestQuietHours::hintLine()
{
    QFETCH(std::optional<QDateTime>, until);
    QFETCH(QString, line);
    QCOMPARE(QuietHintLine(until, at(3, 10, 0)), line);
}

QTEST_GUILESS_MAIN(TestQuietHours)
#include "tst_quiet_hours.moc"
