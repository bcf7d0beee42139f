#pragma once
// The poll cycle's decisions, apart from the window that runs it: when a poll
// may start, what it asks the portal for and in which order, and what its end
// owes the user.
#include <QList>
#include <QtGlobal>
#include <utility>

#include "notify/kept_lists.h"
#include "settings/agent_settings.h"

class POPUPSoap;

// One kind of news a poll asks for.
struct PollStep {
    NoteKind kind;
    // The service operation, for the poll's time budget.
    const char* operation;
    // Fetches the kind and merges it into the kept lists; true when it
    // brought news. An answer without items sets `empty`: the kind's note
    // closes.
    bool (*run)(POPUPSoap& portal, qint64 userId, const AgentSettings& settings, KeptLists& lists, bool& empty);
};

// What a poll asks for, in order: mail, messages and approvals while polling
// is on, then schedules while their notices are on.
QList<const PollStep*> PollStepsFor(const AgentSettings& settings);

// The schedule lead time in minutes, from the two fields; a field that holds
// no number is an error (KorvelError).
qint32 ScheduleLeadMinutes(const AgentSettings& settings);

class PollCycle {
public:
    // A tick, a return to present or a login asks for a poll: only for a
    // logged-in user the portal has as present, and not while another poll
    // is at work (a return to present may meet one).
    bool mayStart(bool loggedIn, bool present) const { return loggedIn && present && !busy_; }
    // From the start of a poll's work to its end; the list commands and the
    // calendar registration wait for it.
    bool busy() const { return busy_; }
    void begin() { busy_ = true; }
    // The poll is over: true when a click came while it was held (by a
    // sound-file alarm) and must be answered now.
    bool end()
    {
        busy_ = false;
        return std::exchange(clickHeld_, false);
    }
    // The user's click while a poll is held: answered in full at its end.
    void holdClick() { clickHeld_ = true; }

    // An unreachable portal is told once a run of failed polls: true until
    // a poll finds it unreachable, and again once one reaches it.
    bool tellUnreachable() const { return tellUnreachable_; }
    void reached(bool reachable) { tellUnreachable_ = reachable; }

private:
    bool busy_ = false;
    bool clickHeld_ = false;
    bool tellUnreachable_ = true;
};
