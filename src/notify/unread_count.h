#pragma once
// Which kept items the user has not yet acknowledged at the icon. Items keep
// the identities the merges give them, so an item the portal still lists
// stays acknowledged from one poll to the next.
#include <QSet>
#include <QString>

#include "notify/kept_lists.h"

class UnreadItems {
public:
    // Everything kept now has been seen.
    void acknowledge(const KeptLists& lists);
    // Kept items not seen yet.
    int count(const KeptLists& lists) const;

private:
    QSet<QString> seen_;
};
