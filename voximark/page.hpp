// Running a dial plan on the modem, hanging up whatever happens.
#pragma once

#include <string>

#include "voximark/dial_plan.hpp"
#include "voximark/modem.hpp"
#include "voximark/outcome.hpp"
#include "voximark/report.hpp"
#include "voximark/sleeper.hpp"

namespace voximark {

struct PageResult {
    Outcome outcome = Outcome::Paged;
    std::string detail;  // where it ended, for the outcome line
};

// Runs the plan on the modem. The first step that does not get OK ends the page, but
// the hang-up step is sent whatever happened, even when the line is already gone or the
// run was interrupted, so that the phone line is never left off-hook.
PageResult page(const DialPlan& plan, Modem& modem, Sleeper& sleeper, Report& report);

// How a step ends when its reply is not OK.
PageResult failed_step(const Reply& reply, const Step& step);

// Sends the plan's hang-up step, which no request to stop cuts short; true on OK.
bool hang_up(const DialPlan& plan, Modem& modem);

}  // namespace voximark
