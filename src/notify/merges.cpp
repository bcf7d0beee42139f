#include "notify/merges.h"

#include <QHash>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

// What makes two items of a kind the same item: `same` is the rule itself,
// `hash` agrees with it (items that are the same hash alike), and `touch`
// asks the memory for whatever of a kept item `same` will read beyond the
// record itself.
inline void touch(const QString& text)
{
    __builtin_prefetch(text.constData());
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

// Items are hashed, placed and looked up this many at a time, each step done
// for all of them before the next: the memory fetches of one item (its slot,
// the kept record, the kept text) then overlap with those of the others
// instead of each waiting for the last.
constexpr qsizetype Batch = 16;
constexpr qsizetype Ahead = 8;

// Where each kept item sits, by hash: a flat open-addressing table of 8-byte
// slots (a tag taken from the hash, the item's position + 1, 0 for a free
// slot). A probe reads one small array instead of chasing hash-set nodes and
// their strings; a tag that matches is confirmed against the kept item.
template <class Record, class Identity> class KeptIndex {
public:
    KeptIndex(const Record* kept, qsizetype count) :
        kept_(kept),
        seed_(QHashSeed::globalSeed())
    {
        size_t capacity = 16;
        while (capacity < size_t(count) * 2) // at most half full: short probe runs
            capacity *= 2;
        slots_.resize(capacity);
        mask_ = capacity - 1;
        size_t hashes[Batch];
        for (qsizetype first = 0; first < count; first += Batch) {
            const qsizetype n = std::min(Batch, count - first);
            for (qsizetype j = 0; j < n; ++j) {
                hashes[j] = Identity::hash(kept[first + j], seed_);
                __builtin_prefetch(&slots_[hashes[j] & mask_], 1);
            }
            for (qsizetype j = 0; j < n; ++j) {
                size_t at = hashes[j] & mask_;
                while (slots_[at].position != 0)
                    at = (at + 1) & mask_;
                slots_[at] = {tagOf(hashes[j]), quint32(first + j + 1)};
            }
        }
    }

    // Writes to positions[j] the position of a kept item that is the same as
    // items[j], or -1, for `count` items (at most Batch).
    void find(const Record* items, qsizetype count, qsizetype* positions) const
    {
        size_t hashes[Batch];
        for (qsizetype j = 0; j < count; ++j) {
            hashes[j] = Identity::hash(items[j], seed_);
            __builtin_prefetch(&slots_[hashes[j] & mask_]);
        }
        // The first slot whose tag matches is almost always the item; others
        // are rare enough to be looked at one by one.
        for (qsizetype j = 0; j < count; ++j) {
            positions[j] = -1;
            const quint32 tag = tagOf(hashes[j]);
            for (size_t at = hashes[j] & mask_; slots_[at].position != 0; at = (at + 1) & mask_) {
                if (slots_[at].tag == tag) {
                    positions[j] = slots_[at].position - 1;
                    __builtin_prefetch(&kept_[positions[j]]);
                    break;
                }
            }
        }
        for (qsizetype j = 0; j < count; ++j) {
            if (positions[j] >= 0)
                Identity::touch(kept_[positions[j]]);
        }
        for (qsizetype j = 0; j < count; ++j) {
            if (positions[j] >= 0 && !Identity::same(kept_[positions[j]], items[j]))
                positions[j] = findOne(items[j], hashes[j]);
        }
    }

private:
    struct Slot {
        quint32 tag = 0;
        quint32 position = 0; // answers are capped far below 2^32 items
    };

    static quint32 tagOf(size_t h) { return quint32(quint64(h) >> 32) ^ quint32(h); }

    qsizetype findOne(const Record& item, size_t h) const
    {
        const quint32 tag = tagOf(h);
        for (size_t at = h & mask_; slots_[at].position != 0; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (slot.tag == tag && Identity::same(kept_[slot.position - 1], item))
                return slot.position - 1;
        }
        return -1;
    }

    const Record* kept_;
    size_t seed_;
    size_t mask_ = 0;
    std::vector<Slot> slots_;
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

    std::optional<KeptIndex<Record, Identity>> index;
    bool news = false;
    qsizetype next = 0; // the kept item the walk expects
    qsizetype i = 0;
    while (i < fetchedCount && !news) {
        if (next < keptCount && Identity::same(kept[next], fetched[i])) {
            // The texts of the items a few steps ahead are on their way
            // while these are compared.
            if (next + Ahead < keptCount && i + Ahead < fetchedCount) {
                Identity::touch(kept[next + Ahead]);
                Identity::touch(fetched[i + Ahead]);
            }
            ++next;
            ++i;
            continue;
        }
        if (!index)
            index.emplace(kept, keptCount);
        const qsizetype count = std::min(Batch, fetchedCount - i);
        qsizetype positions[Batch];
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
