#pragma once
// Quiet hours: for a while the agent keeps its news to itself. Polls go on and
// the kept lists fill; what would have been announced is counted instead, and
// one summary is said when the quiet ends. The desktop's own do-not-disturb
// holds news the same way for as long as it lasts. Plain logic on a clock the
// caller reads.
#include <QDateTime>
#include <QString>
#include <optional>

class QuietHours {
public:
    enum class Span { HalfHour, Hour, UntilMorning };
    // "Until tomorrow morning" ends at the next time this hour strikes, local
    // time: tomorrow's, or today's when chosen after midnight.
    static constexpr int MorningHour = 8;

    // When a pause chosen at `now` ends.
    static QDateTime EndOf(Span span, const QDateTime& now);

    // The user's pause; a second one replaces the first.
    void pauseUntil(const QDateTime& until) { until_ = until; }
    // The user ends the pause; news the desktop still holds stay held.
    void resume() { until_.reset(); }
    // The end of the user's pause, while one is set.
    std::optional<QDateTime> pausedUntil() const { return until_; }

    // Whether news arriving now are held: a pause that has not ended, or the
    // desktop keeping notifications back.
    bool quiet(const QDateTime& now, bool desktopSilenced) const;
    // News of `items` new items arrived: counted and true when held, false
    // when they are to be announced as usual.
    bool hold(const QDateTime& now, bool desktopSilenced, int items);
    int held() const { return held_; }

    // Ends a pause whose time has come. When nothing holds news any longer,
    // answers how many announcements were held (0 when none) and starts the
    // count afresh; while something still holds them, answers nothing and
    // keeps counting.
    std::optional<int> release(const QDateTime& now, bool desktopSilenced);

private:
    std::optional<QDateTime> until_;
    int held_ = 0;
};

namespace QuietTexts {
// The summary when the quiet ends; %1 is the number of items held.
inline const QString Summary = QStringLiteral("一時停止中に %1 件の通知がありました");
} // namespace QuietTexts

// The tray hint's line while news are held: until when, or that the desktop
// holds them.
QString QuietHintLine(const std::optional<QDateTime>& until, const QDateTime& now);
