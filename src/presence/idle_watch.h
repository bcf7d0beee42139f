#pragma once
#include <QPoint>
#include <QtGlobal>
#include <optional>
#include <vector>

// Idle detection: the idle time counted in quiet checks of 3 seconds, the
// limit, and whether the away has been reported for the current idle period;
// and what each check calls for. Times are day counts, as the service's.
class IdleWatch {
public:
    static constexpr int CheckPeriodMs = 3000;

    double IdleLimit() const { return IdleLimit_; }
    double IdleTime() const { return IdleTime_; }
    // Set once the limit has passed in this idle period; activity clears it.
    bool AutoAway() const { return AutoAway_; }

    // The limit as a time of day "H:M:00". Throws KorvelError when the minutes
    // make no time of day (negative, or a day and more).
    static double LimitFromMinutes(int minutes);
    // A new limit restarts the count; on a throw both stay as they were.
    void setLimit(int minutes);
    // The user said present: the idle period starts afresh.
    void restartCount() { IdleTime_ = 0; }

    // What one check calls for.
    enum class Verdict {
        None,
        // The desktop shows nothing of the user: said once a run.
        Undetectable,
        // Activity after an automatic away, while the presence item offers
        // absence: the return is due. The automatic away stands until the
        // caller has tried the report (endAutoAway).
        Return,
        // The limit has passed while present: the away is due, once an idle
        // period. The caller marks it tried (startAutoAway).
        Away,
    };

    // Before a check asks the desktop: true when it need not (see
    // needsLook), and it has been counted as quiet. nowMs < 0 when there is
    // no clock: every check asks then.
    bool checkWithoutAsking(bool loggedIn, qint64 nowMs);

    // What one check saw.
    struct Sample {
        bool loggedIn = false;
        std::optional<QPoint> pointer;     // unknown: counts as not moved
        std::optional<qint64> inputIdleMs; // unknown: the pointer alone decides
        qint64 msSinceLastCheck = CheckPeriodMs;
    };
    // Judges a check that asked: its sample, taken at nowMs (< 0: no
    // clock). present: the presence item offers to report absence.
    Verdict judge(Sample sample, qint64 nowMs, bool present);
    // The return has been tried: the automatic away ends.
    void endAutoAway() { AutoAway_ = false; }
    // The away has been tried: not again in this idle period.
    void startAutoAway() { AutoAway_ = true; }
    // A check ended at nowMs on the monotonic clock: the next one is
    // measured from here.
    void checkEnded(qint64 nowMs) { lastCheckMs_ = nowMs; }

private:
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
    bool quietCheckPasses() const;

    double IdleLimit_ = 0;
    double IdleTime_ = 0;
    QPoint LastCursorPos_;
    bool AutoAway_ = false;
    qint64 lastCheckMs_ = -1; // on the monotonic clock; -1 before the first

    bool blindNoticeDue_ = true;
    bool lastAnswerHadIdleTime_ = false;
    // The checks that did not ask since the last one that did.
    struct UnaskedCheck {
        qint64 atMs;
        qint64 sincePreviousMs;
    };
    std::vector<UnaskedCheck> unasked_;
};
