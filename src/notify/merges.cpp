#include "notify/merges.h"

#include <QSet>
#include <unordered_set>

namespace {

struct ScheduleIdentity {
    qint64 id = 0;
    double start = 0;
    double end = 0;
    QString comment;

    // Plain == on the times: -0 equals +0, and a NaN time equals nothing.
    bool operator==(const ScheduleIdentity& other) const
    {
        return id == other.id && start == other.start && end == other.end && comment == other.comment;
    }
};

ScheduleIdentity identityOf(const TSchedule& s)
{
    return {s.ID, s.StartTime, s.EndTime, s.Comment};
}

struct ScheduleIdentityHash {
    size_t operator()(const ScheduleIdentity& k) const
    {
        // -0 and +0 are equal, so they must hash alike.
        const auto time = [](double t) { return qHash(t == 0 ? 0.0 : t); };
        return qHashMulti(0, k.id, time(k.start), time(k.end), k.comment);
    }
};

// An item is new when no kept item has its identity; the kept list then
// becomes the answer. The set of kept identities makes every look-up constant.
template <class Record, class Set, class IdentityOf>
bool mergeInto(QList<Record>& kept, QList<Record>&& fetched, IdentityOf identityOf)
{
    Set known;
    known.reserve(kept.size());
    for (const Record& item : kept)
        known.insert(identityOf(item));
    bool news = false;
    for (const Record& item : fetched) {
        if (known.find(identityOf(item)) == known.end()) {
            news = true;
            break;
        }
    }
    kept = std::move(fetched);
    return news;
}

} // namespace

bool MergeMailList(KeptLists& lists, ArrayOfTMailHeader fetched)
{
    return mergeInto<TMailHeader, QSet<QString>>(lists.KeptMailList, std::move(fetched),
                                                 [](const TMailHeader& m) { return m.ID; });
}

bool MergeSchedList(KeptLists& lists, ArrayOfTSchedule fetched)
{
    return mergeInto<TSchedule, std::unordered_set<ScheduleIdentity, ScheduleIdentityHash>>(
        lists.KeptSchedList, std::move(fetched), identityOf);
}

bool MergeMsgList(KeptLists& lists, ArrayOfTMsgComment fetched)
{
    return mergeInto<TMsgComment, QSet<qint64>>(lists.KeptMsgList, std::move(fetched),
                                                [](const TMsgComment& m) { return m.ID; });
}

bool MergeApproList(KeptLists& lists, ArrayOfTSanction fetched)
{
    return mergeInto<TSanction, QSet<QString>>(lists.KeptApproList, std::move(fetched),
                                               [](const TSanction& a) { return a.ID; });
}
