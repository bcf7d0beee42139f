/*
 * Bounds a whole poll's time. Construction records the start time and the transport's own
 * time-outs. Each beforeCall narrows both time-outs to what is left, or throws when nothing is
 * left. Destruction puts the recorded time-outs back.
 */
#include "app/poll_budget.h"

#include "core/korvel_error.h"
#include "platform/steady_clock.h"
#include "service/service_texts.h"
#include "service/soap_transport.h"

PollBudget::PollBudget(SoapTransport& transport, const SteadyClock& clock, int budgetMs) :
    transport_(transport),
    clock_(clock),
    budgetMs_(budgetMs),
    startedMs_(clock.nowMs()),
    connectTimeoutMs_(transport.connectTimeoutMs()),
    requestTimeoutMs_(transport.requestTimeoutMs())
{}

PollBudget::~PollBudget()
{
    transport_.setConnectTimeoutMs(connectTimeoutMs_);
    transport_.setRequestTimeoutMs(requestTimeoutMs_);
}

qint64 PollBudget::leftMs() const
{
    // Clamped at zero: with a budget of 90000 and 100000 ms gone, 90000 - 100000 = -10000 becomes
    // 0.
    return qMax<qint64>(0, budgetMs_ - (clock_.nowMs() - startedMs_));
}

void PollBudget::beforeCall(const QString& url, const QString& soapAction)
{
    const qint64 left = leftMs();
    if (left <= 0) {
        throw KorvelError(ServiceTexts::TransportFailure.arg(
            QStringLiteral("Operation timed out after %1 milliseconds").arg(budgetMs_), url, soapAction));
    }
    // Neither limit is ever raised. With a request time-out of 30000 and 12000 left, the call gets
    // 12000; with 60000 left it keeps 30000. The cast cannot overflow, since the result is at most
    // the int it started from.
    transport_.setRequestTimeoutMs(int(qMin<qint64>(requestTimeoutMs_, left)));
    transport_.setConnectTimeoutMs(int(qMin<qint64>(connectTimeoutMs_, left)));
}
