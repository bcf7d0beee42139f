#pragma once
// What came of telling the portal the user's presence (SetLives, NotLives):
// every report of the agent is read by this one rule.
#include <QString>
#include <QtGlobal>
#include <functional>

class PresenceReport {
public:
    enum class Outcome { Accepted, Refused, Failed };

    // Makes the call. 0 is accepted; any other code within 32 bits is a
    // refusal with that code; a result beyond 32 bits, or a call that failed
    // with KorvelError, is a failure, its message cut for display. Other
    // errors pass through.
    static PresenceReport of(const std::function<qint64()>& call);

    Outcome outcome() const { return outcome_; }
    bool accepted() const { return outcome_ == Outcome::Accepted; }
    bool refused() const { return outcome_ == Outcome::Refused; }
    bool failed() const { return outcome_ == Outcome::Failed; }
    // The refusal's code, as text for a message.
    QString code() const { return QString::number(code_); }
    // The failure's message, cut for display.
    const QString& error() const { return error_; }

private:
    Outcome outcome_ = Outcome::Failed;
    qint32 code_ = 0;
    QString error_;
};
