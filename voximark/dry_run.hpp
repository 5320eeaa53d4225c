// The dry run: what a page would do, shown instead of done.
#pragma once

#include "voximark/dial_plan.hpp"
#include "voximark/port_access.hpp"
#include "voximark/report.hpp"

namespace voximark {

// Shows the device, the line settings and the exact script a run would use, byte for
// byte, without opening anything.
void show_dry_run(const DialPlan& plan, const PortAccess& port, Report& report);

// The same for a probe: the device, the line settings, the lock file and the commands.
void show_probe_dry_run(const DialPlan& plan, const PortAccess& port, Report& report);

}  // namespace voximark
