// Asking the modem for its attention and its name, showing every line of the answer.

#include "voximark/probe.hpp"

namespace voximark {

namespace {

// Sends a probe plan's commands in turn to find out whether a modem answers. ask is strict about
// the first command and lenient about later ones, and probe hangs up after it on a normal end and
// on an exception.
PageResult ask(const DialPlan& plan, Modem& modem, Report& report) {
    bool first = true;
    for (const Step& step : plan.steps) {
        if (step.kind != Step::Kind::Command) continue;
        const Reply reply =
            modem.command(step.command, step.timeout, Interruptible::Yes, OtherLines::Answer);
        const bool gone =
            reply.kind == Reply::Kind::LineLost || reply.kind == Reply::Kind::Interrupted;
        // A lost line or a stop request ends the probe at any command, not just the first.
        if (!reply.ok() && (first || gone)) return failed_step(reply, step);
        if (!reply.ok()) report.note("no answer to " + step.command + " from this modem");
        first = false;
    }
    return {Outcome::ModemAnswers, {}};
}

}  // namespace

PageResult probe(const DialPlan& plan, Modem& modem, Report& report) {
    PageResult result;
    try {
        result = ask(plan, modem, report);
    } catch (...) {
        hang_up(plan, modem);
        throw;
    }
    // The hang-up's reply is ignored, as the result is already settled.
    hang_up(plan, modem);
    return result;
}

}  // namespace voximark
