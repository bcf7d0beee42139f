#pragma once
// Folding a fresh answer into its kept list. Each merge answers whether the
// answer holds an item the kept list did not have, and leaves the kept list
// equal to the answer, item for item, in the answer's order.
//
// Identities: mail and approval IDs as exact text (case counts); message IDs
// as whole 64-bit numbers; schedules by ID, start, end and comment together,
// the times compared as exact floating-point equality. Linear in the sizes of
// both lists.
#include "notify/kept_lists.h"

bool MergeMailList(KeptLists& lists, ArrayOfTMailHeader fetched);
bool MergeSchedList(KeptLists& lists, ArrayOfTSchedule fetched);
bool MergeMsgList(KeptLists& lists, ArrayOfTMsgComment fetched);
bool MergeApproList(KeptLists& lists, ArrayOfTSanction fetched);
