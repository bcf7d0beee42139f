#pragma once
#include <QPoint>
#include <QtGlobal>
#include <optional>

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

    // What one check saw.
    struct Sample {
        bool loggedIn = false;
        std::optional<QPoint> pointer;     // unknown: counts as not moved
        std::optional<qint64> inputIdleMs; // unknown: the pointer alone decides
        qint64 msSinceLastCheck = CheckPeriodMs;
    };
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
    bool blindNoticeDue_ = true;
};
