// The unread count: kept items the user has not acknowledged at the icon,
// by the identities the merges use.
#include <QtTest>

#include "notify/merges.h"
#include "notify/unread_count.h"

namespace {
TMailHeader mail(const QString& id)
{
    return {id, 45000.5, QStringLiteral("sato"), QStringLiteral("subject")};
}
TSchedule schedule(qint64 id, double start)
{
    return {id, start, start + 0.04, 1, QStringLiteral("meeting"), QStringLiteral("room 3")};
}
} // namespace

class TestUnreadCount : public QObject {
    Q_OBJECT
private slots:
    void countsWhatCameAfterTheAcknowledgement();
    void aMovedScheduleIsUnreadAgain();
};

void TestUnreadCount::countsWhatCameAfterTheAcknowledgement()
{
    KeptLists lists;
    UnreadItems unread;
    QCOMPARE(unread.count(lists), 0);
    MergeMailList(lists, {mail("m1"), mail("m2")});
    MergeMsgList(lists, {TMsgComment{7, 45000.0, QStringLiteral("ito"), QStringLiteral("s"), QStringLiteral("c")}});
    QCOMPARE(unread.count(lists), 3);
    unread.acknowledge(lists);
    QCOMPARE(unread.count(lists), 0);
    // The portal still lists the acknowledged ones and adds one: one unread.
    MergeMailList(lists, {mail("m1"), mail("m2"), mail("m3")});
    QCOMPARE(unread.count(lists), 1);
    // Mail and approval IDs are different things, even with the same text.
    MergeApproList(lists, {TSanction{QStringLiteral("m1"), 45000.0, QStringLiteral("t"), false}});
    QCOMPARE(unread.count(lists), 2);
    // Items that left the lists are no longer counted.
    lists.clear();
    QCOMPARE(unread.count(lists), 0);
}

void TestUnreadCount::aMovedScheduleIsUnreadAgain()
{
    KeptLists lists;
    UnreadItems unread;
    MergeSchedList(lists, {schedule(1, 45000.375)});
    unread.acknowledge(lists);
    // Same ID, new start: the merge calls it news, and so does the count.
    QVERIFY(MergeSchedList(lists, {schedule(1, 45000.4375)}));
    QCOMPARE(unread.count(lists), 1);
}

QTEST_GUILESS_MAIN(TestUnreadCount)
#include "tst_unread_count.moc"
