#pragma once
// A whole poll is bounded, not only each of its calls: a portal that answers
// every call just inside the request time-out would otherwise hold the agent
// for minutes. Each call gets what is left of the poll's time as its own
// limit; a call with nothing left is not made, and fails as a call that timed
// out does.
#include <QString>
#include <QtGlobal>

class SoapTransport;
class SteadyClock;

class PollBudget {
public:
    // The probe and every call of one poll fit in this.
    static constexpr int PollBudgetMs = 90'000;
    // The away report at the exit: the close sequence runs within seconds.
    static constexpr int ExitReportBudgetMs = 5'000;

    PollBudget(SoapTransport& transport, const SteadyClock& clock, int budgetMs);
    ~PollBudget(); // the transport's own limits again
    PollBudget(const PollBudget&) = delete;
    PollBudget& operator=(const PollBudget&) = delete;

    // Before the call of `operation` to url: the transport may wait only for
    // what is left. Throws KorvelError, worded like the transport's own
    // time-out, when nothing is left.
    void beforeCall(const QString& url, const QString& soapAction);
    qint64 leftMs() const;

private:
    SoapTransport& transport_;
    const SteadyClock& clock_;
    const int budgetMs_;
    const qint64 startedMs_;
    const int connectTimeoutMs_;
    const int requestTimeoutMs_;
};
