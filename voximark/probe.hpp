// The probe: whether a modem answers on the port, and what it says it is.
#pragma once

#include "voximark/dial_plan.hpp"
#include "voximark/modem.hpp"
#include "voximark/page.hpp"
#include "voximark/report.hpp"

namespace voximark {

// Runs a probe plan: its first command must get OK, or the probe fails as a page would;
// the later ones are asked and their answers shown, and a modem that knows no answer to
// them still answers. The hang-up follows whatever happened.
PageResult probe(const DialPlan& plan, Modem& modem, Report& report);

}  // namespace voximark
