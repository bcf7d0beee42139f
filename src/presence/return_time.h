#pragma once
// The return time of an away report, when the dialog's text says one ("9:00～"
// from the list, or a typed "HH:MM"), and the one reminder per away period
// once it has passed.
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

// The time of day the text names: "H:MM" or "HH:MM", with or without the
// list's trailing "～" (or "~"), spaces around it allowed. Anything else
// ("直帰", "17:00 back", "25:00") names no time.
std::optional<QTime> ReadableReturnTime(const QString& text);

class ReturnReminder {
public:
    // The user went away at `now` saying `comeBack`. A time already past at
    // that moment is the next day's (away at 18:00, back "9:00～"). A text
    // without a time leaves nothing to remind of.
    void away(const QDateTime& now, const QString& comeBack);
    // Back to present, or logged out: the away period is over.
    void cancel() { due_.reset(); }
    // True once, at the first look after the return time has passed.
    bool due(const QDateTime& now);
    std::optional<QDateTime> dueAt() const { return due_; }

private:
    std::optional<QDateTime> due_;
};

namespace ReturnTexts {
inline const QString Overdue = QStringLiteral("戻り予定時刻を過ぎました。在席に戻しますか？");
} // namespace ReturnTexts
