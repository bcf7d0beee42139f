// Merge time per item for kept and fetched lists of 1 000, 10 000 and 100 000
// items each. The answer is the kept list shuffled: nothing is new, so every
// fetched item is looked up (the most work a merge does). A flat figure per
// item means the merges stay linear.
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <limits>
#include <random>

#include "notify/merges.h"

namespace {

template <class Record, class Make, class Merge> double nsPerItem(int n, Make make, Merge merge)
{
    std::mt19937 random(42);
    QList<Record> kept;
    QList<Record> fetched;
    for (int i = 0; i < n; ++i)
        kept.append(make(i));
    fetched = kept;
    std::shuffle(fetched.begin(), fetched.end(), random);

    constexpr int Rounds = 5;
    qint64 best = std::numeric_limits<qint64>::max();
    for (int round = 0; round < Rounds; ++round) {
        KeptLists lists;
        QList<Record> answer = fetched;
        QElapsedTimer timer;
        timer.start();
        merge(lists, kept, std::move(answer));
        best = std::min(best, timer.nsecsElapsed());
    }
    return double(best) / (2.0 * n); // both lists' items
}

} // namespace

int main()
{
    QTextStream out(stdout);
    out << "items per list    mail ns/item    sched ns/item    msg ns/item    appro ns/item\n";
    for (const int n : {1000, 10000, 100000}) {
        const double mail = nsPerItem<TMailHeader>(
            n,
            [](int i) {
                return TMailHeader{QStringLiteral("MAIL-%1").arg(i), 38000.0 + i, "from", "subject"};
            },
            [](KeptLists& l, const ArrayOfTMailHeader& kept, ArrayOfTMailHeader&& a) {
                l.KeptMailList = kept;
                MergeMailList(l, std::move(a));
            });
        const double sched = nsPerItem<TSchedule>(
            n, [](int i) { return TSchedule{i, 38000.0 + i / 96.0, 38000.0 + (i + 1) / 96.0, 0, "subject", "room"}; },
            [](KeptLists& l, const ArrayOfTSchedule& kept, ArrayOfTSchedule&& a) {
                l.KeptSchedList = kept;
                MergeSchedList(l, std::move(a));
            });
        const double msg = nsPerItem<TMsgComment>(
            n,
            [](int i) {
                return TMsgComment{(qint64(1) << 40) + i, 38000.0, "from", "subject", "comment"};
            },
            [](KeptLists& l, const ArrayOfTMsgComment& kept, ArrayOfTMsgComment&& a) {
                l.KeptMsgList = kept;
                MergeMsgList(l, std::move(a));
            });
        const double appro = nsPerItem<TSanction>(
            n,
            [](int i) {
                return TSanction{QStringLiteral("SANC-%1").arg(i), 38000.0, "title", false};
            },
            [](KeptLists& l, const ArrayOfTSanction& kept, ArrayOfTSanction&& a) {
                l.KeptApproList = kept;
                MergeApproList(l, std::move(a));
            });
        out << qSetFieldWidth(14) << n << qSetFieldWidth(16) << mail << qSetFieldWidth(17) << sched
            << qSetFieldWidth(15) << msg << qSetFieldWidth(17) << appro << qSetFieldWidth(0) << "\n";
    }
    return 0;
}
