// The steps of a page, one after the other, and the hang-up after them.

#include "voximark/page.hpp"

#include <algorithm>

#include "voximark/quoting.hpp"

namespace voximark {

// Carries out a dial plan on the modem and turns the first failure into a PageResult whose detail
// says what was being done. run_steps goes through the commands and waits in order but passes over
// the hang-up step, which page sends through hang_up after a normal end and after an exception
// alike. The answered flag is handed back from run_steps so that page can tell a modem silent from
// the start from one that fell silent midway.
PageResult failed_step(const Reply& reply, const Step& step) {
    const std::string where = "while " + step.purpose;
    switch (reply.kind) {
        case Reply::Kind::Result: {
            const Outcome outcome = outcome_for(reply.word);
            // The outcome's name does not tell which word came, so the modem's text goes first, as
            // in "RING while dialling the pager".
            if (outcome == Outcome::UnexpectedReply) {
                return {outcome, printable(reply.text) + " " + where};
            }
            return {outcome, where};
        }
        case Reply::Kind::Silence:
            return {Outcome::NoModemAnswer, where};
        case Reply::Kind::LineLost:
            return {Outcome::LineLost, reply.text + " " + where};
        case Reply::Kind::Interrupted:
            return {Outcome::Interrupted, where};
    }
    return {Outcome::Failed, where};
}

namespace {

// `answered` tells whether the modem has answered any command.
PageResult run_steps(const DialPlan& plan, Modem& modem, Sleeper& sleeper, Report& report,
                     bool& answered) {
    for (const Step& step : plan.steps) {
        switch (step.kind) {
            case Step::Kind::Command: {
                Reply reply = modem.command(step.command, step.timeout, Interruptible::Yes);
                // Only silence leads to the fallback; an error word is final. The fallback gets
                // the full timeout again, and its reply replaces the first one.
                if (reply.kind == Reply::Kind::Silence && !step.fallback.empty()) {
                    reply = modem.command(step.fallback, step.timeout, Interruptible::Yes);
                }
                // Set before the early return, because page reads it when a step has failed. Once
                // true it stays true, so silence at a later step does not bring up the hint about
                // a modem that never answered.
                answered = answered || reply.kind != Reply::Kind::Silence;
                if (!reply.ok()) return failed_step(reply, step);
                break;
            }
            case Step::Kind::Wait:
                report.waiting(step.wait);
                if (!sleeper.sleep_for(step.wait)) {
                    return {Outcome::Interrupted, "while " + step.purpose};
                }
                break;
            // Sending it here as well would hang up twice after a good page.
            case Step::Kind::HangUp:
                break;
        }
    }
    return {Outcome::Paged, {}};
}

}  // namespace

bool hang_up(const DialPlan& plan, Modem& modem) {
    const auto step = std::find_if(plan.steps.begin(), plan.steps.end(),
                                   [](const Step& s) { return s.kind == Step::Kind::HangUp; });
    // A plan without a hang-up step counts as hung up, so page adds no note about it.
    if (step == plan.steps.end()) return true;
    return modem.command(step->command, step->timeout, Interruptible::No).ok();
}

PageResult page(const DialPlan& plan, Modem& modem, Sleeper& sleeper, Report& report) {
    PageResult result;
    bool answered = false;
    try {
        result = run_steps(plan, modem, sleeper, report, answered);
    } catch (...) {
        // The reply is ignored here, since the exception being passed on matters more than an
        // unconfirmed hang-up.
        hang_up(plan, modem);
        throw;
    }
    const bool hung_up = hang_up(plan, modem);
    if (result.outcome == Outcome::Paged && !hung_up) {
        // The page itself went out; closing the line drops DTR, which hangs up as well.
        report.note("the hang-up was not confirmed; closing the line drops DTR");
    }
    if (result.outcome == Outcome::NoModemAnswer && !answered) report.never_answered(plan.port);
    return result;
}

}  // namespace voximark
