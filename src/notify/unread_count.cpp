#include "notify/unread_count.h"

#include <functional>

namespace {

// One key per item, with the identity its merge uses, prefixed by its kind.
void ForEachKey(const KeptLists& lists, const std::function<void(const QString&)>& visit)
{
    for (const TMailHeader& m : lists.KeptMailList)
        visit(QLatin1String("M:") + m.ID);
    for (const TSchedule& s : lists.KeptSchedList)
        visit(QStringLiteral("S:%1:%2:%3:").arg(s.ID).arg(s.StartTime, 0, 'g', 17).arg(s.EndTime, 0, 'g', 17)
              + s.Comment);
    for (const TMsgComment& c : lists.KeptMsgList)
        visit(QStringLiteral("B:%1").arg(c.ID));
    for (const TSanction& a : lists.KeptApproList)
        visit(QLatin1String("A:") + a.ID);
}

} // namespace

void UnreadItems::acknowledge(const KeptLists& lists)
{
    // Only what is kept now: an item that leaves the lists is forgotten.
    seen_.clear();
    ForEachKey(lists, [this](const QString& key) { seen_.insert(key); });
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
