// The port on Windows: the COM port through its DCB, the console events that stop a run and
// the faults that must not leave the modem off-hook.
#pragma once

#include "voximark/port_access.hpp"
#include "voximark/system_traits.hpp"

namespace voximark {

class Win32PortAccess : public PortAccess {
  public:
    explicit Win32PortAccess(const SystemTraits& traits) : traits_(traits) {}
    void describe(const DialPlan& plan, Report& report) const override;
    PortRun use_port(const DialPlan& plan, Report& report, const PortJob& job) override;

  private:
    const SystemTraits& traits_;
};

}  // namespace voximark
