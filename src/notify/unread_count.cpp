#include "notify/unread_count.h"

#include <functional>
#include <optional>

namespace {

const QLatin1String MailPrefix("M:"), SchedPrefix("S:"), MsgPrefix("B:"), ApproPrefix("A:");

QLatin1String PrefixOf(NoteKind kind)
{
    switch (kind) {
    case NoteKind::Mail: return MailPrefix;
    case NoteKind::Sched: return SchedPrefix;
    case NoteKind::Msg: return MsgPrefix;
    case NoteKind::Appro: return ApproPrefix;
    }
    return MailPrefix;
}

// One key per item, with the identity its merge uses, prefixed by its kind;
// one kind only, or all of them.
void ForEachKey(const KeptLists& lists, const std::function<void(const QString&)>& visit,
                std::optional<NoteKind> only = std::nullopt)
{
    const auto wanted = [&](NoteKind kind) { return !only || *only == kind; };
    if (wanted(NoteKind::Mail))
        for (const TMailHeader& m : lists.KeptMailList)
            visit(MailPrefix + m.ID);
    if (wanted(NoteKind::Sched))
        for (const TSchedule& s : lists.KeptSchedList)
            visit(SchedPrefix
                  + QStringLiteral("%1:%2:%3:").arg(s.ID).arg(s.StartTime, 0, 'g', 17).arg(s.EndTime, 0, 'g', 17)
                  + s.Comment);
    if (wanted(NoteKind::Msg))
        for (const TMsgComment& c : lists.KeptMsgList)
            visit(MsgPrefix + QString::number(c.ID));
    if (wanted(NoteKind::Appro))
        for (const TSanction& a : lists.KeptApproList)
            visit(ApproPrefix + a.ID);
}

} // namespace

void UnreadItems::acknowledge(const KeptLists& lists)
{
    // Only what is kept now: an item that leaves the lists is forgotten.
    seen_.clear();
    ForEachKey(lists, [this](const QString& key) { seen_.insert(key); });
}

void UnreadItems::acknowledge(const KeptLists& lists, NoteKind kind)
{
    const QLatin1String prefix = PrefixOf(kind);
    seen_.removeIf([prefix](const QString& key) { return key.startsWith(prefix); });
    ForEachKey(
        lists, [this](const QString& key) { seen_.insert(key); }, kind);
}

QSet<QString> KeptItemKeys(const KeptLists& lists)
{
    QSet<QString> keys;
    ForEachKey(lists, [&keys](const QString& key) { keys.insert(key); });
    return keys;
}

int CountNewItems(const QSet<QString>& before, const KeptLists& lists)
{
    int count = 0;
    ForEachKey(lists, [&](const QString& key) {
        if (!before.contains(key))
            ++count;
    });
    return count;
}

int UnreadItems::count(const KeptLists& lists) const
{
    int unread = 0;
    ForEachKey(lists, [this, &unread](const QString& key) {
        if (!seen_.contains(key))
            ++unread;
    });
    return unread;
}
