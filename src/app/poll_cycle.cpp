/*
 * Builds the ordered list of fetch steps a poll runs and converts the schedule lead time. Each
 * step is a constant PollStep. Its run function calls one portal operation for the user, records
 * whether the answer had no items, and merges the answer into the kept lists, returning the
 * merge's result. PollStepsFor hands out pointers to these constants, so the lists it returns stay
 * valid for the program's life.
 */
#include "app/poll_cycle.h"

#include <array>

#include "app/app_texts.h"
#include "core/korvel_error.h"
#include "notify/merges.h"
#include "service/popupsv.h"

namespace {
// The lead-time fields hold decimal numbers; anything else ends the poll.
int LeadTimeNumber(const QString& field)
{
    bool ok = false;
    // Surrounding spaces are ignored and only base 10 is taken: " 15 " gives 15, while "", "1.5"
    // or "0x10" throw.
    const int value = field.trimmed().toInt(&ok, 10);
    if (!ok)
        throw KorvelError(PollingTexts::NotANumber.arg(field));
    return value;
}

template <class Answer> bool Merged(bool (*merge)(KeptLists&, Answer), KeptLists& lists, Answer items, bool& empty)
{
    // Checked before the merge, because the items are moved into it.
    empty = items.isEmpty();
    return merge(lists, std::move(items));
}

const PollStep MailStep{NoteKind::Mail, "MailList",
                        [](POPUPSoap& portal, qint64 id, const AgentSettings& s, KeptLists& lists, bool& empty) {
                            // The POP3 check setting is the only setting the mail call takes.
                            return Merged(MergeMailList, lists, portal.MailList(id, s.checkPop3), empty);
                        }};
const PollStep MsgStep{NoteKind::Msg, "MsgBoard",
                       [](POPUPSoap& portal, qint64 id, const AgentSettings&, KeptLists& lists, bool& empty) {
                           return Merged(MergeMsgList, lists, portal.MsgBoard(id), empty);
                       }};
const PollStep ApproStep{NoteKind::Appro, "ApprovalRequest",
                         [](POPUPSoap& portal, qint64 id, const AgentSettings&, KeptLists& lists, bool& empty) {
                             return Merged(MergeApproList, lists, portal.ApprovalRequest(id), empty);
                         }};
const PollStep SchedStep{NoteKind::Sched, "Schedule",
                         [](POPUPSoap& portal, qint64 id, const AgentSettings& s, KeptLists& lists, bool& empty) {
                             // Read when the step runs: a lead time that is no
                             // number fails the poll here, after the other kinds.
                             const qint64 lead = ScheduleLeadMinutes(s);
                             return Merged(MergeSchedList, lists, portal.Schedule(id, lead), empty);
                         }};
} // namespace

QList<const PollStep*> PollStepsFor(const AgentSettings& settings)
{
    QList<const PollStep*> steps;
    // The order of appends is the order the poll runs, and a poll with both switches off asks for
    // nothing.
    if (settings.autoCheck)
        steps << &MailStep << &MsgStep << &ApproStep;
    if (settings.scheduleNotices)
        steps << &SchedStep;
    return steps;
}

qint32 ScheduleLeadMinutes(const AgentSettings& settings)
{
    // The minutes first: a poll that fails on both names the minutes.
    const int minutes = LeadTimeNumber(settings.scheduleLeadMinutes);
    const int hours = LeadTimeNumber(settings.scheduleLeadHours);
    // Minutes "30" and hours "2" give 30 + 2 * 60 = 150.
    return minutes + hours * 60;
}
