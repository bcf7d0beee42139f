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
    // Everything kept of one kind has been seen (a note just showed it).
    void acknowledge(const KeptLists& lists, NoteKind kind);
    // Kept items not seen yet.
    int count(const KeptLists& lists) const;

private:
    QSet<QString> seen_;
};

// The identities of every kept item, to tell afterwards which are new.
QSet<QString> KeptItemKeys(const KeptLists& lists);
// How many kept items are not among `before`.
int CountNewItems(const QSet<QString>& before, const KeptLists& lists);
