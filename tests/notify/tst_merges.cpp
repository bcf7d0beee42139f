// Which answers count as news, and the kept list always equal to the last answer.
#include <QtTest>
#include <algorithm>
#include <random>

#include "notify/kept_index.h"
#include "notify/merges.h"

namespace {
// Items written as text: mail and approval "ID"; message "ID" (64-bit);
// schedule "ID|start|end|comment|subject".
TSchedule schedule(const QString& text)
{
    // Missing trailing fields come back from QStringList::value as empty strings and convert to 0,
    // so "7" alone is a schedule with ID 7, zero times and empty texts.
    const QStringList f = text.split(QLatin1Char('|'));
    TSchedule s;
    s.ID = f.value(0).toLongLong();
    s.StartTime = f.value(1).toDouble();
    s.EndTime = f.value(2).toDouble();
    s.Comment = f.value(3);
    s.Subject = f.value(4);
    return s;
}

QString text(const TSchedule& s)
{
    // The multi-argument arg fills %4 and %5 in one pass. The times go through arg's default
    // double formatting. Every comparison builds both sides through this function, so the test
    // never compares raw input strings.
    return QStringLiteral("%1|%2|%3|%4|%5").arg(s.ID).arg(s.StartTime).arg(s.EndTime).arg(s.Comment, s.Subject);
}

// Merges `fetched` into lists holding `kept`; answers the news flag and what
// the kept list holds afterwards, as text.
std::pair<bool, QStringList> merge(const QString& kind, const QStringList& kept, const QStringList& fetched)
{
    // Each call fills only the kept list of its own kind; the other three stay empty.
    KeptLists lists;
    QStringList after;
    bool news = false;
    // Mail and approval items share a text ID. Both arrays are built, but only the one named by
    // kind is merged.
    if (kind == "mail" || kind == "appro") {
        ArrayOfTMailHeader mails;
        ArrayOfTSanction approvals;
        for (const QString& id : kept) {
            // Kept items carry zero and empty values in every field but the ID, while fetched ones
            // carry 1 and "other". A row that expects no news therefore asserts that those fields
            // do not make news.
            lists.KeptMailList.append({id, 0, {}, {}});
            lists.KeptApproList.append({id, 0, {}, false});
        }
        for (const QString& id : fetched) {
            mails.append({id, 1, QStringLiteral("other"), QStringLiteral("fields")});
            approvals.append({id, 1, QStringLiteral("other"), true});
        }
        if (kind == "mail") {
            // After the merge, only IDs are read back, so the other fields of the kept list are
            // not checked here.
            news = MergeMailList(lists, mails);
            for (const auto& m : lists.KeptMailList)
                after.append(m.ID);
        } else {
            news = MergeApproList(lists, approvals);
            for (const auto& a : lists.KeptApproList)
                after.append(a.ID);
        }
    } else if (kind == "msg") {
        // The IDs are parsed as 64-bit values, so rows with values above 2^32 reach the merge
        // whole.
        for (const QString& id : kept)
            lists.KeptMsgList.append({id.toLongLong(), 0, {}, {}, {}});
        ArrayOfTMsgComment messages;
        for (const QString& id : fetched)
            messages.append({id.toLongLong(), 0, {}, {}, {}});
        news = MergeMsgList(lists, messages);
        for (const auto& m : lists.KeptMsgList)
            after.append(QString::number(m.ID));
    } else {
        for (const QString& s : kept)
            lists.KeptSchedList.append(schedule(s));
        ArrayOfTSchedule schedules;
        for (const QString& s : fetched)
            schedules.append(schedule(s));
        news = MergeSchedList(lists, schedules);
        for (const auto& s : lists.KeptSchedList)
            after.append(text(s));
    }
    return {news, after};
}

// "A0".."A<n-1>": a list long enough for the side-by-side walk to matter.
QStringList ids(int n)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list.append(QStringLiteral("A%1").arg(i));
    return list;
}

// The list is taken by value, so the caller's list is untouched. An index equal to the size
// appends, as in "new at the end" with 50.
QStringList with(QStringList list, qsizetype at, const QString& item)
{
    list.insert(at, item);
    return list;
}

// Every item hashes to one of two values, the odd ones to the table's last
// slot: probes run long, wrap around the end and meet matching tags of other
// items.
struct CollidingInts {
    // The second parameter is ignored. -1 % 2 is -1, so negative odd values also take the all-ones
    // hash.
    static size_t hash(const int& v, size_t) { return v % 2 != 0 ? ~size_t(0) : 0; }
    static bool same(const int& a, const int& b) { return a == b; }
    // touch does nothing, so the index is tested without any side effect from it.
    static void touch(const int&) {}
};

QStringList reversed(QStringList list)
{
    std::reverse(list.begin(), list.end());
    return list;
}
} // namespace

// Each *_data slot supplies rows that QFETCH reads in the slot of the same name.
class TestMerges : public QObject {
    Q_OBJECT
private slots:
    void merge_data();
    void merge();
    void walkAndLookUp_data();
    void walkAndLookUp();
    void indexWithCollidingHashes();
    void manualCheckThenPoll();
    void negativeZeroAndNaNTimes();
};

void TestMerges::merge_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("fetched");
    QTest::addColumn<bool>("news");
    // ID 7 with comment "room A" and an empty subject. The schedule rows below change one field of
    // it at a time.
    const QString at10 = "7|0.4166666666666667|0.4583333333333333|room A|";

    QTest::newRow("first mail") << "mail" << QStringList{} << QStringList{"A"} << true;
    QTest::newRow("{A,B} vs {B,A}") << "mail" << QStringList{"A", "B"} << QStringList{"B", "A"} << false;
    QTest::newRow("subset") << "mail" << QStringList{"A", "B"} << QStringList{"B"} << false;
    // B alone was kept, so A counts as new even if an earlier answer held it.
    QTest::newRow("dropped one is back") << "mail" << QStringList{"B"} << QStringList{"A", "B"} << true;
    // No news, yet the kept list still becomes the empty answer.
    QTest::newRow("empty answer") << "mail" << QStringList{"A"} << QStringList{} << false;
    // IDs differ only in case and still count as different.
    QTest::newRow("abc vs ABC") << "mail" << QStringList{"abc"} << QStringList{"ABC"} << true;
    QTest::newRow("approval case counts") << "appro" << QStringList{"x1"} << QStringList{"X1"} << true;
    QTest::newRow("approval other fields") << "appro" << QStringList{"x1"} << QStringList{"x1"} << false;
    // Repeats of a kept ID are not news, and the kept list takes all three copies.
    QTest::newRow("duplicates of one kept") << "mail" << QStringList{"A"} << QStringList{"A", "A", "A"} << false;
    QTest::newRow("new among duplicates") << "mail" << QStringList{"A"} << QStringList{"A", "A", "C"} << true;
    // 4294967297 is 2^32+1. Its low 32 bits equal 1, so only a full 64-bit comparison reports
    // news.
    QTest::newRow("2^32+1 vs 1") << "msg" << QStringList{"4294967297"} << QStringList{"1"} << true;
    QTest::newRow("whole 64-bit equal") << "msg" << QStringList{"-9223372036854775807"}
                                        << QStringList{"-9223372036854775807"} << false;
    QTest::newRow("schedule start moved")
        << "sched" << QStringList{at10} << QStringList{"7|0.4375|0.4583333333333333|room A|"} << true;
    QTest::newRow("schedule end moved") << "sched" << QStringList{at10}
                                        << QStringList{"7|0.4166666666666667|0.5|room A|"} << true;
    QTest::newRow("schedule comment changed")
        << "sched" << QStringList{at10} << QStringList{"7|0.4166666666666667|0.4583333333333333|room B|"} << true;
    // A changed subject alone is not news, but the kept list still takes the new subject.
    QTest::newRow("schedule subject changed")
        << "sched" << QStringList{at10} << QStringList{at10 + "new subject"} << false;
    QTest::newRow("schedule other ID") << "sched" << QStringList{at10}
                                       << QStringList{"8|0.4166666666666667|0.4583333333333333|room A|"} << true;
}

void TestMerges::merge()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, fetched);
    QFETCH(bool, news);
    // Qualified with :: because the member merge() hides the namespace function of the same name.
    const auto [answered, after] = ::merge(kind, kept, fetched);
    QCOMPARE(answered, news);
    // The kept list is the answer, item for item.
    if (kind == "sched") {
        QStringList expected;
        for (const QString& s : fetched)
            expected.append(text(schedule(s)));
        QCOMPARE(after, expected);
    } else {
        QCOMPARE(after, fetched);
    }
}

void TestMerges::walkAndLookUp_data()
{
    // Answers that agree with the kept list for a while and then differ: what
    // comes after the difference must still be matched against every kept item.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("fetched");
    QTest::addColumn<bool>("news");
    // A0..A49.
    const QStringList l = ids(50);
    QStringList dropped = l;
    dropped.removeAt(25);
    QStringList replaced = l;
    replaced[25] = QStringLiteral("N");
    QStringList firstReplaced = l;
    firstReplaced[0] = QStringLiteral("N");
    // A25..A49, then A0..A24: every item is kept, but the walk in step fails at the first item.
    const QStringList rotated = l.mid(25) + l.mid(0, 25);
    QStringList shuffled = ids(2000);
    // A fixed seed makes the shuffle, and so the test, repeatable.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    const QStringList nums{"10", "11", "12", "13", "14"};

    QTest::newRow("same order") << "mail" << l << l << false;
    QTest::newRow("one dropped in the middle") << "mail" << l << dropped << false;
    QTest::newRow("one new in the middle") << "mail" << l << with(l, 25, "N") << true;
    QTest::newRow("one replaced in the middle") << "mail" << l << replaced << true;
    QTest::newRow("first replaced, rest the same") << "mail" << l << firstReplaced << true;
    QTest::newRow("new at the top") << "mail" << l << with(l, 0, "N") << true;
    QTest::newRow("new at the end") << "mail" << l << with(l, 50, "N") << true;
    QTest::newRow("reversed") << "mail" << l << reversed(l) << false;
    QTest::newRow("rotated") << "mail" << l << rotated << false;
    QTest::newRow("2000 shuffled") << "mail" << ids(2000) << shuffled << false;
    // A2000 is not among A0..A1999, so this is the one new item, placed 1500 deep.
    QTest::newRow("2000 shuffled, one new") << "mail" << ids(2000) << with(shuffled, 1500, "A2000") << true;
    // The kept list holds more items than the answer. After the merge it equals the answer, with
    // the duplicates gone.
    QTest::newRow("duplicates kept") << "mail" << QStringList{"A", "A", "B", "B"} << QStringList{"B", "A"} << false;
    QTest::newRow("answer repeats after the walk")
        << "mail" << QStringList{"A", "B"} << QStringList{"A", "B", "A", "B", "B"} << false;
    QTest::newRow("both empty") << "mail" << QStringList{} << QStringList{} << false;
    QTest::newRow("approval reversed") << "appro" << l << reversed(l) << false;
    // "a25" differs from the kept "A25" only in case.
    QTest::newRow("approval new in the middle") << "appro" << l << with(l, 25, "a25") << true;
    QTest::newRow("message reversed") << "msg" << nums << reversed(nums) << false;
    // 4294967308 is 2^32+12. Its low 32 bits equal the kept 12.
    QTest::newRow("message new in the middle") << "msg" << nums << with(nums, 2, "4294967308") << true;
    // The walk breaks at the first item, and the repeated 14 and 10 must still be found among the
    // kept items.
    QTest::newRow("message duplicates after a difference")
        << "msg" << nums << QStringList{"14", "14", "10", "10"} << false;

    const QString a = "1|0|0|room|", b = "2|0.5|1|room|", c = "3|1|1.5|room|";
    // Appending to a, b and c changes only their subjects, e.g. "3|1|1.5|room|x".
    QTest::newRow("schedules reordered, subjects changed")
        << "sched" << QStringList{a, b, c} << QStringList{c + "x", b + "y", a + "z"} << false;
    // The parsed -0 times must match a's 0 times in the look-up, not only in the walk.
    QTest::newRow("schedule -0 found by look-up")
        << "sched" << QStringList{a, b, c} << QStringList{c, b, "1|-0|-0|room|"} << false;
    QTest::newRow("schedule comment changed in the middle")
        << "sched" << QStringList{a, b, c} << QStringList{a, "2|0.5|1|hall|", c} << true;
    // Identical text on both sides is still news, because a NaN time equals nothing, not even
    // itself.
    QTest::newRow("schedule NaN in the walk")
        << "sched" << QStringList{a, "2|nan|1|room|", c} << QStringList{a, "2|nan|1|room|", c} << true;
    QTest::newRow("schedule NaN after a difference")
        << "sched" << QStringList{a, "2|0.5|nan|room|", c} << QStringList{c, "2|0.5|nan|room|", a} << true;
}

void TestMerges::walkAndLookUp()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, fetched);
    QFETCH(bool, news);
    const auto [answered, after] = ::merge(kind, kept, fetched);
    QCOMPARE(answered, news);
    QStringList expected;
    for (const QString& item : fetched)
        expected.append(kind == "sched" ? text(schedule(item)) : item);
    QCOMPARE(after, expected);
}

void TestMerges::indexWithCollidingHashes()
{
    // 0, 3, …, 117.
    QList<int> kept;
    for (int i = 0; i < 40; ++i)
        kept.append(i * 3);
    // 61 * 3 is 183, well past 117.
    kept.append({30, 61 * 3}); // a duplicate, and one past the run
    using Index = KeptIndex<int, CollidingInts>;
    const Index index(kept.constData(), kept.size());
    QList<int> probes;
    // Probes -2..189 cover every kept value, the gaps between them, and both hash values.
    for (int v = -2; v < 190; ++v)
        probes.append(v);
    // Probes go in batches of at most Index::Batch. The last batch is shorter, which is why the
    // count is clamped.
    for (qsizetype first = 0; first < probes.size(); first += Index::Batch) {
        const qsizetype count = std::min(Index::Batch, probes.size() - first);
        qsizetype positions[Index::Batch];
        index.find(probes.constData() + first, count, positions);
        for (qsizetype j = 0; j < count; ++j) {
            const int v = probes[first + j];
            if (kept.contains(v)) {
                // For the duplicate 30, any position holding 30 is accepted.
                QVERIFY2(positions[j] >= 0 && kept[positions[j]] == v, qPrintable(QString::number(v)));
            } else {
                // -1 marks a probe with no kept match.
                QVERIFY2(positions[j] == -1, qPrintable(QString::number(v)));
            }
        }
    }
}

void TestMerges::manualCheckThenPoll()
{
    // What a check merged once is not news to the next merge of the same answer.
    KeptLists lists;
    const ArrayOfTMailHeader answer{{"m1", 0, {}, {}}, {"m2", 0, {}, {}}};
    // The first merge into empty lists finds both items new.
    QVERIFY(MergeMailList(lists, answer));
    // The same answer again is not news, since the first merge already kept it.
    QVERIFY(!MergeMailList(lists, answer));
    // The other kinds are untouched by a mail merge.
    QVERIFY(lists.KeptMsgList.isEmpty() && lists.KeptSchedList.isEmpty() && lists.KeptApproList.isEmpty());
}

void TestMerges::negativeZeroAndNaNTimes()
{
    // Exact equality of the times: -0 equals 0, a NaN time equals nothing.
    KeptLists lists;
    lists.KeptSchedList.append({1, 0.0, 0.5, 0, {}, {}});
    // A start of -0.0 equals the kept 0.0, so no news.
    QVERIFY(!MergeSchedList(lists, {{1, -0.0, 0.5, 0, {}, {}}}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN start is news, and the kept list now holds that NaN.
    QVERIFY(MergeSchedList(lists, {{1, nan, 0.5, 0, {}, {}}}));
    // The same NaN answer is news again, since the kept NaN matches nothing.
    QVERIFY(MergeSchedList(lists, {{1, nan, 0.5, 0, {}, {}}}));
}

// Runs the test object with a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestMerges)
#include "tst_merges.moc"
