// One run of VOXIMARK from its arguments and environment to its exit status.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "voximark/page_log.hpp"
#include "voximark/port_access.hpp"
#include "voximark/settings.hpp"
#include "voximark/system_traits.hpp"

namespace voximark {

struct ProgramResult {
    int exit_status = 0;
    // Not 0: the run was stopped by this request (the system's code for it, a signal number
    // on POSIX) and should end by it.
    int stop_code = 0;
};

// What a run uses of the system it runs on.
struct System {
    const SystemTraits& traits;
    PortAccess& port;
    // Where a page's log line goes when it goes to the system log.
    PageLogSink page_log;
};

// One run of VOXIMARK: the words after the program name, the environment, the system, the
// report stream and the stream for usage help.
ProgramResult run_program(std::span<const std::string_view> args,
                          const EnvironmentLookup& environment, const System& system,
                          std::ostream& out, std::ostream& err);

}  // namespace voximark
