#pragma once
// A flat index of a kept list, for telling which fetched items it holds.
//
// Identity says what makes two records the same item, in three static
// functions: `size_t hash(const Record&, size_t seed)`, alike for the same
// items; `bool same(const Record&, const Record&)`; and
// `void touch(const Record&)`, which asks the memory for whatever of a record
// `same` reads beyond the record itself (KeptIndexPrefetch on its texts).
#include <QHash>
#include <QtGlobal>
#include <algorithm>
#include <vector>

// Asks for the cache line at `p` without waiting for it.
inline void KeptIndexPrefetch(const void* p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    Q_UNUSED(p);
#endif
}

// Where each kept item sits, by hash: a flat open-addressing table of 8-byte
// slots (a tag taken from the hash, the item's position + 1, 0 for a free
// slot). A probe reads one small array instead of chasing hash-set nodes and
// their strings; a tag that matches is confirmed against the kept item.
template <class Record, class Identity> class KeptIndex {
public:
    // Items are hashed, placed and looked up this many at a time, each step
    // done for all of them before the next: the memory fetches of one item (its
    // slot, the kept record, the kept text) then overlap with those of the
    // others instead of each waiting for the last.
    static constexpr qsizetype Batch = 16;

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
                KeptIndexPrefetch(&slots_[hashes[j] & mask_]);
            }
            for (qsizetype j = 0; j < n; ++j) {
                // An item the index already holds (a portal that sends one ID
                // many times) is not placed again: each copy would lengthen
                // the one probe run they share, and a list of such copies
                // would take quadratic time. The first copy is the one found.
                const quint32 tag = tagOf(hashes[j]);
                size_t at = hashes[j] & mask_;
                bool held = false;
                while (slots_[at].position != 0) {
                    if (slots_[at].tag == tag && Identity::same(kept[slots_[at].position - 1], kept[first + j])) {
                        held = true;
                        break;
                    }
                    at = (at + 1) & mask_;
                }
                if (!held)
                    slots_[at] = {tag, quint32(first + j + 1)};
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
            KeptIndexPrefetch(&slots_[hashes[j] & mask_]);
        }
        // The first slot whose tag matches is almost always the item; others
        // are rare enough to be looked at one by one.
        for (qsizetype j = 0; j < count; ++j) {
            positions[j] = -1;
            const quint32 tag = tagOf(hashes[j]);
            for (size_t at = hashes[j] & mask_; slots_[at].position != 0; at = (at + 1) & mask_) {
                if (slots_[at].tag == tag) {
                    positions[j] = slots_[at].position - 1;
                    KeptIndexPrefetch(&kept_[positions[j]]);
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
        quint32 position = 0; // the reader refuses answers of over a million elements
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
