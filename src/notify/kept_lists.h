#pragma once
// The four kept notification lists: what the last polls fetched, per kind.
#include "core/portal_records.h"

enum class NoteKind { Mail, Sched, Msg, Appro };

struct KeptLists {
    ArrayOfTMailHeader KeptMailList;
    ArrayOfTSchedule KeptSchedList;
    ArrayOfTMsgComment KeptMsgList;
    ArrayOfTSanction KeptApproList;

    void clear();
    void clear(NoteKind kind);
};
