// The port on a POSIX system: its UUCP lock file, the serial line through termios, the
// signals that stop a run and the faults that must not leave the modem off-hook.
#pragma once

#include "voximark/port_access.hpp"
#include "voximark/system_traits.hpp"

namespace voximark {

class PosixPortAccess : public PortAccess {
  public:
    explicit PosixPortAccess(const SystemTraits& traits) : traits_(traits) {}
    void describe(const DialPlan& plan, Report& report) const override;
    PortRun use_port(const DialPlan& plan, Report& report, const PortJob& job) override;

  private:
    const SystemTraits& traits_;
};

}  // namespace voximark
