/*
 * Empties the kept lists, all four or one kind's, so the next merge of a non-empty answer reports
 * news.
 */
#include "notify/kept_lists.h"

void KeptLists::clear()
{
    KeptMailList.clear();
    KeptSchedList.clear();
    KeptMsgList.clear();
    KeptApproList.clear();
}

void KeptLists::clear(NoteKind kind)
{
    switch (kind) {
    case NoteKind::Mail: KeptMailList.clear(); break;
    case NoteKind::Sched: KeptSchedList.clear(); break;
    case NoteKind::Msg: KeptMsgList.clear(); break;
    case NoteKind::Appro: KeptApproList.clear(); break;
    }
}
