/*
 * Runs one presence call and sorts its result into accepted, refused or failed.
 */
#include "presence/presence_report.h"

#include "core/display_text.h"
#include "core/korvel_error.h"
#include "presence/result_code.h"

PresenceReport PresenceReport::of(const std::function<qint64()>& call)
{
    PresenceReport report;
    try {
        // A result beyond 32 bits throws KorvelError here, so it lands in the failure branch with
        // the range error text.
        report.code_ = PresenceResultCode(call());
        report.outcome_ = report.code_ == 0 ? Outcome::Accepted : Outcome::Refused;
    } catch (const KorvelError& error) {
        report.outcome_ = Outcome::Failed;
        report.error_ = CutForDisplay(error.message());
    }
    return report;
}
