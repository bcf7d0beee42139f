#include "notify/merges.h"

#include <QHash>
#include <QStringView>

namespace {

// What makes two items of each kind the same item: the key of an item, equal
// for the same items and only for them. A key views the texts of its record,
// which outlives the merge's index.
struct MailIdentity {
    using Key = QStringView;
    static Key key(const TMailHeader& m) { return m.ID; }
};

struct ApprovalIdentity {
    using Key = QStringView;
    static Key key(const TSanction& a) { return a.ID; }
};

struct MessageIdentity {
    using Key = qint64;
    static Key key(const TMsgComment& m) { return m.ID; }
};

struct ScheduleKey {
    qint64 id;
    double start;
    double end;
    QStringView comment;

    // Plain == on the times: -0 equals +0, and a NaN time equals nothing.
    friend bool operator==(const ScheduleKey& a, const ScheduleKey& b)
    {
        return a.id == b.id && a.start == b.start && a.end == b.end && a.comment == b.comment;
    }
    // -0 and +0 are the same time, so they must hash alike; a NaN may hash as
    // it likes, it is never the same as anything.
    friend size_t qHash(const ScheduleKey& k, size_t seed)
    {
        const auto time = [](double t) { return qHash(t == 0 ? 0.0 : t); };
        return qHashMulti(seed, k.id, time(k.start), time(k.end), k.comment);
    }
};

struct ScheduleIdentity {
    using Key = ScheduleKey;
    static Key key(const TSchedule& s) { return {s.ID, s.StartTime, s.EndTime, s.Comment}; }
};

// A portal answers poll after poll with much the same list in the same order,
// so the kept and fetched lists are walked side by side while they agree:
// sequential memory, no hashing. Only at the first difference are the kept
// items indexed; from there each fetched item is looked up, and the walk
// resumes after the kept item it matched. A fetched item the index lacks is
// news, which ends the search. The kept list then becomes the answer.
template <class Identity, class Record> bool mergeInto(QList<Record>& keptList, QList<Record>&& fetchedList)
{
    const Record* kept = keptList.constData();
    const qsizetype keptCount = keptList.size();
    const Record* fetched = fetchedList.constData();
    const qsizetype fetchedCount = fetchedList.size();

    // Where each kept item sits. Built from the end, so of items that are the
    // same (a portal that sends one ID many times) the first is the one found.
    QHash<typename Identity::Key, int> index;
    bool indexed = false;
    bool news = false;
    qsizetype next = 0; // the kept item the walk expects
    for (qsizetype i = 0; i < fetchedCount; ++i) {
        const typename Identity::Key key = Identity::key(fetched[i]);
        if (next < keptCount && Identity::key(kept[next]) == key) {
            ++next;
            continue;
        }
        if (!indexed) {
            index.reserve(keptCount);
            for (qsizetype k = keptCount - 1; k >= 0; --k)
                index.insert(Identity::key(kept[k]), int(k)); // the reader refuses answers of over a million elements
            indexed = true;
        }
        const auto found = index.constFind(key);
        if (found == index.cend()) {
            news = true;
            break;
        }
        next = *found + 1;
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
