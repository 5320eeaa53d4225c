// Dialling again after a busy line or no dial tone, when the user has asked for it.
#pragma once

#include "voximark/dial_plan.hpp"
#include "voximark/modem.hpp"
#include "voximark/page.hpp"
#include "voximark/report.hpp"
#include "voximark/sleeper.hpp"

namespace voximark {

// Whether the outcome of a page may get better by dialling again later.
bool worth_redialling(Outcome outcome);

// Pages, and after BUSY or NO DIALTONE pages again, up to the plan's number of redials, the
// plan's wait apart. Each try ends with its own hang-up, so the line is on-hook while it
// waits, and a request to stop during the wait ends the run. With redials planned, each try
// is reported and the outcome's detail says which try it was.
PageResult page_with_redials(const DialPlan& plan, Modem& modem, Sleeper& sleeper, Report& report);

}  // namespace voximark
