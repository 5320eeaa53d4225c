// The tries of a page and the waits between them.

#include "voximark/redial.hpp"

#include <string>

namespace voximark {

namespace {

// Repeats a page while its outcome is worth another try and tries remain. page_with_redials lets
// page do each whole try, hang-up included, and sleeps between tries.
std::string try_text(unsigned number, unsigned tries) {
    return "try " + std::to_string(number) + " of " + std::to_string(tries);
}

// An empty detail becomes "try 2 of 3"; otherwise the text follows a comma, as in "while dialling
// the pager, try 2 of 3".
void add_detail(PageResult& result, const std::string& text) {
    if (!result.detail.empty()) result.detail += ", ";
    result.detail += text;
}

}  // namespace

bool worth_redialling(Outcome outcome) {
    return outcome == Outcome::Busy || outcome == Outcome::NoDialtone;
}

PageResult page_with_redials(const DialPlan& plan, Modem& modem, Sleeper& sleeper, Report& report) {
    if (plan.redials == 0) return page(plan, modem, sleeper, report);
    // Redials come on top of the first try: 2 redials make 3 tries. The loop has no end condition
    // because the last number returns below.
    const unsigned tries = plan.redials + 1;
    for (unsigned number = 1;; ++number) {
        report.note(try_text(number, tries));
        PageResult result = page(plan, modem, sleeper, report);
        if (number == tries || !worth_redialling(result.outcome)) {
            add_detail(result, try_text(number, tries));
            return result;
        }
        report.note(std::string(outcome_name(result.outcome)) + "; dialling again in " +
                    std::to_string(plan.redial_wait.count()) + " s");
        // A stop during the wait replaces the last try's BUSY or NO DIALTONE with Interrupted.
        if (!sleeper.sleep_for(plan.redial_wait)) {
            return {Outcome::Interrupted,
                    "while waiting to dial again, after " + try_text(number, tries)};
        }
    }
}

}  // namespace voximark
