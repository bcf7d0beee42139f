// The four kept notification lists: what the last polls fetched, per kind.
#include "app/main.h"

void TMainForm::ClearKeptLists()
{
    KeptMailList.clear();
    KeptSchedList.clear();
    KeptMsgList.clear();
    KeptApproList.clear();
}

void TMainForm::DropNotifications(NoteKind kind)
{
    CloseStickyNote(static_cast<int>(kind));
    switch (kind) {
    case NoteKind::Mail: KeptMailList.clear(); break;
    case NoteKind::Sched: KeptSchedList.clear(); break;
    case NoteKind::Msg: KeptMsgList.clear(); break;
    case NoteKind::Appro: KeptApproList.clear(); break;
    }
}
