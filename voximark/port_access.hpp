// Opening the port, running a job with the modem on it and closing it again: the part of a
// run that each system does in its own way.
#pragma once

#include <functional>

#include "voximark/dial_plan.hpp"
#include "voximark/modem.hpp"
#include "voximark/page.hpp"
#include "voximark/report.hpp"
#include "voximark/sleeper.hpp"

namespace voximark {

// What is done with the modem once the port is open: a page or a probe.
using PortJob = std::function<PageResult(Modem&, Sleeper&)>;

struct PortRun {
    PageResult result;
    // Not 0 when a request to stop (a signal, Ctrl+C) ended the run: the system's own code
    // for it, which the program then ends by.
    int stop_code = 0;
};

class PortAccess {
  public:
    virtual ~PortAccess() = default;
    // The lines naming the device, the line settings and the lock, as the dry run shows them.
    virtual void describe(const DialPlan& plan, Report& report) const = 0;
    // Reports the device and line settings, opens the port, runs the job on it with a
    // sleeper that a stop request cuts short, and closes the port, hanging up. A port that
    // cannot be opened ends as NoDevice or PortInUse; a stop request as Interrupted, whose
    // detail then names the request.
    virtual PortRun use_port(const DialPlan& plan, Report& report, const PortJob& job) = 0;
};

}  // namespace voximark
