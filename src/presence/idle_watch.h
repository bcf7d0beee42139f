#pragma once
#include <QPoint>
#include <QtGlobal>
#include <optional>
#include <vector>

// Idle detection's state, kept by the main window: the idle time counted in
// quiet checks of 3 seconds, the limit, and whether the away has been reported
// for the current idle period. Times are day counts, as the service's.
class IdleWatch {
public:
    static constexpr int CheckPeriodMs = 3000;

    double IdleLimit = 0;
    double IdleTime = 0;
    QPoint LastCursorPos;
    // Set once the limit has passed in this idle period; activity clears it.
    bool AutoAway = false;

    // The limit as a time of day "H:M:00". Throws KorvelError when the minutes
    // make no time of day (negative, or a day and more).
    static double LimitFromMinutes(int minutes);
    // A new limit restarts the count; on a throw both stay as they were.
    void setLimit(int minutes);

    // Where the desktop hands out the input idle time, one answer tells about
    // every check since the last one that asked: the checks in between need
    // not ask while nothing they could decide depends on it. A check must ask
    // without a login (every check is activity then), while an automatic away
    // waits for the user's return, where the last answer had no idle time,
    // when this check's quiet count would pass the limit, and after an hour
    // of checks that did not ask.
    bool needsLook(bool loggedIn) const;
    // A check that did not ask: counted as quiet for now, and remembered by
    // the time it came (on the monotonic clock), so that the next answer can
    // place any input among these checks.
    void countUnaskedCheck(qint64 nowMs, qint64 previousCheckMs);

    // What one check saw.
    struct Sample {
        bool loggedIn = false;
        std::optional<QPoint> pointer;     // unknown: counts as not moved
        std::optional<qint64> inputIdleMs; // unknown: the pointer alone decides
        qint64 msSinceLastCheck = CheckPeriodMs;
    };
    // Before a check that asked is judged: where the checks since the last
    // answer did not ask, puts the count where asking at each of them would
    // have put it. Without an idle time in this answer they cannot be placed,
    // and the count restarts, since whatever happened meanwhile went unseen.
    void catchUp(const Sample& sample, qint64 nowMs);
    // Without a login every check counts as activity; with one, a moved
    // pointer or any input since the last check does.
    bool isActivity(const Sample& sample) const;
    // Restarts the count from where the pointer is now.
    void noteActivity(const Sample& sample);
    // Counts one quiet check. True when it is the one that passes the limit
    // for this idle period: the away is due, once.
    bool addQuietCheck();

    // A logged-in check that sees neither the pointer nor the input idle time
    // cannot tell a user typing from an empty desk: counted as quiet, it would
    // report a working user away. It counts for nothing instead, and restarts
    // the count, since whatever happened meanwhile went unseen.
    enum class Sight {
        Sees,
        Blind,
        // Blind, and no check of this run has seen anything before: the
        // desktop offers nothing to see with, which the user is told once.
        BlindFromTheStart,
    };
    Sight look(const Sample& sample);

private:
    bool quietCheckPasses() const;

    bool blindNoticeDue_ = true;
    bool lastAnswerHadIdleTime_ = false;
    // The checks that did not ask since the last one that did.
    struct UnaskedCheck {
        qint64 atMs;
        qint64 sincePreviousMs;
    };
    std::vector<UnaskedCheck> unasked_;
};
