// The poll cycle's decisions without a window: what a poll asks for, when
// it may start, and what its end owes the user.
#include <QtTest>

#include "app/app_texts.h"
#include "app/poll_cycle.h"
#include "core/korvel_error.h"

// PollCycle's bookkeeping and the pure helpers PollStepsFor and ScheduleLeadMinutes are tested
// with no window and no network.
class TestPollCycle : public QObject {
    Q_OBJECT
private slots:
    void stepsFollowTheSettings_data();
    void stepsFollowTheSettings();
    void scheduleLeadTime_data();
    void scheduleLeadTime();
    void onePollAtATime();
    void aClickHeldByThePollIsAnsweredOnce();
    void unreachableIsToldOnceARun();
};

void TestPollCycle::stepsFollowTheSettings_data()
{
    QTest::addColumn<bool>("polling");
    QTest::addColumn<bool>("schedules");
    QTest::addColumn<QStringList>("operations");
    // The three polling operations come in fixed order and Schedule comes last; each setting adds
    // its own steps independently of the other.
    QTest::newRow("both") << true << true << QStringList{"MailList", "MsgBoard", "ApprovalRequest", "Schedule"};
    QTest::newRow("polling only") << true << false << QStringList{"MailList", "MsgBoard", "ApprovalRequest"};
    QTest::newRow("schedules only") << false << true << QStringList{"Schedule"};
    QTest::newRow("neither") << false << false << QStringList{};
}

void TestPollCycle::stepsFollowTheSettings()
{
    QFETCH(bool, polling);
    QFETCH(bool, schedules);
    QFETCH(QStringList, operations);
    AgentSettings settings;
    settings.autoCheck = polling;
    settings.scheduleNotices = schedules;
    QStringList asked;
    QList<NoteKind> kinds;
    for (const PollStep* step : PollStepsFor(settings)) {
        asked << QString::fromLatin1(step->operation);
        kinds << step->kind;
    }
    QCOMPARE(asked, operations);
    // Each step closes its own kind's note.
    const QMap<QString, NoteKind> kindOf{{"MailList", NoteKind::Mail},
                                         {"MsgBoard", NoteKind::Msg},
                                         {"ApprovalRequest", NoteKind::Appro},
                                         {"Schedule", NoteKind::Sched}};
    // Steps are matched to kinds by operation name, so this check does not depend on the map's
    // order.
    for (int i = 0; i < asked.size(); ++i)
        QCOMPARE(kinds[i], kindOf[asked[i]]);
}

void TestPollCycle::scheduleLeadTime_data()
{
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<int>("lead"); // -1: the poll fails
    QTest::newRow("the defaults") << "00" << "10" << 10;
    QTest::newRow("hours and minutes") << "01" << "30" << 90;
    // Blanks are trimmed: "2 " and " 5" give 2*60+5 = 125. Minutes above 59 are not normalised, so
    // 00 and 99 give 99.
    QTest::newRow("one digit and blanks") << "2 " << " 5" << 125;
    QTest::newRow("minutes beyond an hour") << "00" << "99" << 99;
    QTest::newRow("empty minutes") << "00" << "" << -1;
    QTest::newRow("not a number") << "x1" << "10" << -1;
}

void TestPollCycle::scheduleLeadTime()
{
    QFETCH(QString, hours);
    QFETCH(QString, minutes);
    QFETCH(int, lead);
    AgentSettings settings;
    settings.scheduleLeadHours = hours;
    settings.scheduleLeadMinutes = minutes;
    if (lead >= 0) {
        QCOMPARE(ScheduleLeadMinutes(settings), lead);
        return;
    }
    // Bad input makes ScheduleLeadMinutes throw a KorvelError whose text names the offending
    // field's value.
    try {
        ScheduleLeadMinutes(settings);
        QFAIL("no error");
    } catch (const KorvelError& error) {
        // The minutes field is read first.
        const QString bad = minutes.trimmed().isEmpty() ? minutes : hours;
        QCOMPARE(error.message(), PollingTexts::NotANumber.arg(bad));
    }
}

void TestPollCycle::onePollAtATime()
{
    PollCycle poll;
    // mayStart needs both arguments true and no poll under way.
    QVERIFY(poll.mayStart(true, true));
    QVERIFY(!poll.mayStart(false, true));
    QVERIFY(!poll.mayStart(true, false));
    poll.begin();
    QVERIFY(poll.busy());
    QVERIFY(!poll.mayStart(true, true));
    // end() returns false when no click was held during the poll, and it clears the busy state.
    QVERIFY(!poll.end());
    QVERIFY(!poll.busy());
    QVERIFY(poll.mayStart(true, true));
}

void TestPollCycle::aClickHeldByThePollIsAnsweredOnce()
{
    PollCycle poll;
    poll.begin();
    // Two held clicks still make end() return true only once, and the hold is cleared: the next
    // poll's end returns false.
    poll.holdClick();
    poll.holdClick();
    QVERIFY(poll.end());
    poll.begin();
    QVERIFY(!poll.end());
}

void TestPollCycle::unreachableIsToldOnceARun()
{
    PollCycle poll;
    // tellUnreachable starts out true. After reached(false) it returns false, and reached(true)
    // makes it true again.
    QVERIFY(poll.tellUnreachable());
    poll.reached(false);
    QVERIFY(!poll.tellUnreachable());
    poll.reached(true);
    QVERIFY(poll.tellUnreachable());
}

QTEST_GUILESS_MAIN(TestPollCycle)
#include "tst_poll_cycle.moc"
