#include "notify/merges.h"

#include <QHash>
#include <algorithm>
#include <optional>

#include "notify/kept_index.h"

namespace {

// What makes two items of each kind the same item (kept_index.h says what
// each of the three functions is for).
inline void touch(const QString& text)
{
    KeptIndexPrefetch(text.constData());
}

struct MailIdentity {
    static size_t hash(const TMailHeader& m, size_t seed) { return qHash(m.ID, seed); }
    static bool same(const TMailHeader& a, const TMailHeader& b) { return a.ID == b.ID; }
    static void touch(const TMailHeader& m) { ::touch(m.ID); }
};

struct ApprovalIdentity {
    static size_t hash(const TSanction& a, size_t seed) { return qHash(a.ID, seed); }
    static bool same(const TSanction& a, const TSanction& b) { return a.ID == b.ID; }
    static void touch(const TSanction& a) { ::touch(a.ID); }
};

struct MessageIdentity {
    static size_t hash(const TMsgComment& m, size_t seed) { return qHash(m.ID, seed); }
    static bool same(const TMsgComment& a, const TMsgComment& b) { return a.ID == b.ID; }
    static void touch(const TMsgComment&) {}
};

struct ScheduleIdentity {
    static size_t hash(const TSchedule& s, size_t seed)
    {
        // -0 and +0 are the same time, so they must hash alike; a NaN may hash
        // as it likes, it is never the same as anything.
        const auto time = [](double t) { return qHash(t == 0 ? 0.0 : t); };
        return qHashMulti(seed, s.ID, time(s.StartTime), time(s.EndTime), s.Comment);
    }
    // Plain == on the times: -0 equals +0, and a NaN time equals nothing.
    static bool same(const TSchedule& a, const TSchedule& b)
    {
        return a.ID == b.ID && a.StartTime == b.StartTime && a.EndTime == b.EndTime && a.Comment == b.Comment;
    }
    static void touch(const TSchedule& s) { ::touch(s.Comment); }
};

// A portal answers poll after poll with much the same list in the same order,
// so the kept and fetched lists are walked side by side while they agree:
// sequential memory, no hashing. Only at the first difference are the kept
// items indexed; from there the next few fetched items are looked up, and the
// walk resumes after the kept item the last of them matched. A fetched item
// the index lacks is news, which ends the search. The kept list then becomes
// the answer.
template <class Identity, class Record> bool mergeInto(QList<Record>& keptList, QList<Record>&& fetchedList)
{
    const Record* kept = keptList.constData();
    const qsizetype keptCount = keptList.size();
    const Record* fetched = fetchedList.constData();
    const qsizetype fetchedCount = fetchedList.size();

    using Index = KeptIndex<Record, Identity>;
    std::optional<Index> index;
    bool news = false;
    qsizetype next = 0; // the kept item the walk expects
    qsizetype i = 0;
    while (i < fetchedCount && !news) {
        if (next < keptCount && Identity::same(kept[next], fetched[i])) {
            ++next;
            ++i;
            continue;
        }
        if (!index)
            index.emplace(kept, keptCount);
        const qsizetype count = std::min(Index::Batch, fetchedCount - i);
        qsizetype positions[Index::Batch];
        index->find(fetched + i, count, positions);
        news = std::find(positions, positions + count, -1) != positions + count;
        next = positions[count - 1] + 1;
        i += count;
    }
    keptList = std::move(fetchedList);
    return news;
}

} // namespace

bool MergeMailList(KeptLists& lists, ArrayOfTMailHeader fetched)
{
    return mergeInto<MailIdentity>(lists.KeptMailList, std::move(fetched));
}

bool MergeSchedList(KeptLists& lists, ArrayOfTSchedule fetched)
{
    return mergeInto<ScheduleIdentity>(lists.KeptSchedList, std::move(fetched));
}

bool MergeMsgList(KeptLists& lists, ArrayOfTMsgComment fetched)
{
    return mergeInto<MessageIdentity>(lists.KeptMsgList, std::move(fetched));
}

bool MergeApproList(KeptLists& lists, ArrayOfTSanction fetched)
{
    return mergeInto<ApprovalIdentity>(lists.KeptApproList, std::move(fetched));
}
