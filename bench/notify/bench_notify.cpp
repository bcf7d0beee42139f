// Merge time per item (of both lists) for kept and fetched lists of 1 000,
// 10 000 and 100 000 items each. Nothing is new, so every fetched item has to
// be matched (the most work a merge does).
//
// Each round builds the lists as a poll does: the kept list first, then the
// answer as the SOAP reader builds it, each item's strings allocated afresh in
// answer order. The kept list is minutes old when the next answer arrives, so
// between the two the caches are flushed (reading a buffer larger than the
// last-level cache); `--hot` leaves them as they are, which flatters the
// smallest lists. The answer comes (a) in the kept list's order, which is what
// a portal sends poll after poll, and (b) shuffled. Best of several rounds; a
// flat figure per item means a merge stays linear, and the last line gives
// 100 000 against 1 000. Times are the thread's own CPU time: on a shared
// machine a long run is more often preempted than a short one, which wall
// time would count against the long run.
//
// Most of a merge that finds nothing new is releasing the old kept list: every
// string of every record goes back to the heap.
#include <QTextStream>
#include <algorithm>
#include <ctime>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "notify/merges.h"

namespace {

enum class Order { Same, Shuffled };

bool hot = false;

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Pushes whatever the caches hold out to memory.
void flushCaches()
{
    static std::vector<char> buffer(size_t(64) << 20, 1);
    volatile char sink = 0;
    for (size_t i = 0; i < buffer.size(); i += 64)
        sink = char(sink + buffer[i]);
}

template <class Record, class Make, class Merge> double nsPerItem(int n, Order order, Make make, Merge merge)
{
    std::vector<int> positions(size_t(n), 0);
    std::iota(positions.begin(), positions.end(), 0);
    if (order == Order::Shuffled)
        std::shuffle(positions.begin(), positions.end(), std::mt19937(42));

    const int rounds = n >= 100000 ? 7 : 15;
    qint64 best = std::numeric_limits<qint64>::max();
    for (int round = 0; round < rounds; ++round) {
        KeptLists lists;
        QList<Record>& kept = merge.list(lists);
        for (int i = 0; i < n; ++i)
            kept.append(make(i));
        if (!hot)
            flushCaches();
        QList<Record> answer;
        for (const int i : positions)
            answer.append(make(i));
        const qint64 start = threadCpuNs();
        const bool news = merge(lists, std::move(answer));
        best = std::min(best, threadCpuNs() - start);
        if (news || kept.size() != n)
            qFatal("merge found news in a repeated answer");
    }
    return double(best) / (2.0 * n);
}

struct MailMerge {
    ArrayOfTMailHeader& list(KeptLists& l) const { return l.KeptMailList; }
    bool operator()(KeptLists& l, ArrayOfTMailHeader&& a) const { return MergeMailList(l, std::move(a)); }
};
struct SchedMerge {
    ArrayOfTSchedule& list(KeptLists& l) const { return l.KeptSchedList; }
    bool operator()(KeptLists& l, ArrayOfTSchedule&& a) const { return MergeSchedList(l, std::move(a)); }
};
struct MsgMerge {
    ArrayOfTMsgComment& list(KeptLists& l) const { return l.KeptMsgList; }
    bool operator()(KeptLists& l, ArrayOfTMsgComment&& a) const { return MergeMsgList(l, std::move(a)); }
};
struct ApproMerge {
    ArrayOfTSanction& list(KeptLists& l) const { return l.KeptApproList; }
    bool operator()(KeptLists& l, ArrayOfTSanction&& a) const { return MergeApproList(l, std::move(a)); }
};

struct Row {
    double mail, sched, msg, appro;
};

Row measure(int n, Order order)
{
    return {
        nsPerItem<TMailHeader>(
            n, order,
            [](int i) {
                return TMailHeader{QStringLiteral("MAIL-%1").arg(i), 38000.0 + i, QStringLiteral("from %1").arg(i % 97),
                                   QStringLiteral("subject %1").arg(i)};
            },
            MailMerge{}),
        nsPerItem<TSchedule>(
            n, order,
            [](int i) {
                return TSchedule{i,
                                 38000.0 + i / 96.0,
                                 38000.0 + (i + 1) / 96.0,
                                 0,
                                 QStringLiteral("subject %1").arg(i),
                                 QStringLiteral("room %1").arg(i % 31)};
            },
            SchedMerge{}),
        nsPerItem<TMsgComment>(
            n, order,
            [](int i) {
                return TMsgComment{(qint64(1) << 40) + i, 38000.0, QStringLiteral("from %1").arg(i % 97),
                                   QStringLiteral("subject %1").arg(i), QStringLiteral("comment %1").arg(i)};
            },
            MsgMerge{}),
        nsPerItem<TSanction>(
            n, order,
            [](int i) {
                return TSanction{QStringLiteral("SANC-%1").arg(i), 38000.0, QStringLiteral("title %1").arg(i), false};
            },
            ApproMerge{}),
    };
}

} // namespace

int main(int argc, char** argv)
{
    hot = argc > 1 && qstrcmp(argv[1], "--hot") == 0;
    QTextStream out(stdout);
    out << (hot ? "caches as the lists were built\n\n" : "kept list out of the caches\n\n");
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(1);
    for (const Order order : {Order::Same, Order::Shuffled}) {
        out << (order == Order::Same ? "answer in the kept order\n" : "answer shuffled\n");
        out << "items per list    mail ns/item   sched ns/item     msg ns/item   appro ns/item\n";
        Row first{};
        Row last{};
        for (const int n : {1000, 10000, 100000}) {
            const Row r = measure(n, order);
            out << qSetFieldWidth(14) << n << qSetFieldWidth(16) << r.mail << r.sched << r.msg << r.appro
                << qSetFieldWidth(0) << "\n";
            out.flush();
            if (n == 1000)
                first = r;
            last = r;
        }
        out.setRealNumberPrecision(2);
        out << qSetFieldWidth(14) << "100k / 1k" << qSetFieldWidth(16) << last.mail / first.mail
            << last.sched / first.sched << last.msg / first.msg << last.appro / first.appro << qSetFieldWidth(0)
            << "\n\n";
        out.setRealNumberPrecision(1);
    }
    return 0;
}
