#pragma once

#include "dial_plan.hpp"
#include "report.hpp"

namespace voximark {

// Shows the device, the line settings and the exact script a run would use, byte for
// byte, without opening anything.
void show_dry_run(const DialPlan& plan, Report& report);

}  // namespace voximark
