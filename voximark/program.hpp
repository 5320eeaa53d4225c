// One run of VOXIMARK from its arguments and environment to its exit status.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "voximark/page_log.hpp"
#include "voximark/settings.hpp"

namespace voximark {

struct ProgramResult {
    int exit_status = 0;
    int signal_number = 0;  // not 0: the run was stopped by this signal and should end by it
};

// One run of VOXIMARK: the words after the program name, the environment, where a page's
// log line goes, the report stream and the stream for usage help.
ProgramResult run_program(std::span<const std::string_view> args,
                          const EnvironmentLookup& environment, const PageLogSink& page_log,
                          std::ostream& out, std::ostream& err);

}  // namespace voximark
