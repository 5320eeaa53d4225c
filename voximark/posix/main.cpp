// VOXIMARK, the pager dialler: runs one page and ends with its exit status, or by the
// signal that stopped it.

#include <sys/resource.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <string_view>
#include <vector>

#include "posix/standard_descriptors.hpp"
#include "voximark/posix/port_access.hpp"
#include "voximark/posix/report_writer.hpp"
#include "voximark/posix/stop_signal.hpp"
#include "voximark/posix/system_log.hpp"
#include "voximark/posix/system_traits.hpp"
#include "voximark/program.hpp"
#include "voximark/report_output.hpp"

namespace {

// After a clean stop there is nothing to look into, so the signals whose default action also
// dumps core leave no core file behind (Linux hands a core to a piped core_pattern whatever
// the limit says, but never one of a process that may not be dumped).
void leave_no_core(int signal_number) {
    if (signal_number != SIGQUIT && signal_number != SIGXCPU && signal_number != SIGXFSZ) return;
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
#ifdef __linux__
    prctl(PR_SET_DUMPABLE, 0L, 0L, 0L, 0L);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    // Left closed, descriptor 1 would go to the serial line once it is opened, and the report
    // would be sent to the modem as commands.
    if (!posix::fill_closed_standard_descriptors("VOXIMARK")) return EXIT_FAILURE;
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    voximark::ReportOutput report_output(
        [](std::string_view text) { return voximark::write_all_to(STDOUT_FILENO, text); },
        voximark::stop_requested);
    std::ostream out(&report_output);
    const voximark::SystemTraits& traits = voximark::posix_traits();
    voximark::PosixPortAccess port(traits);
    const auto result = voximark::run_program(
        args, [](const char* name) { return std::getenv(name); },
        {traits, port, voximark::write_to_system_log}, out, std::cerr);
    report_output.finish(result.stop_code != 0);
    if (result.stop_code != 0) {
        // Hung up and cleaned up; now end (or stop) the way the signal would have, so that
        // the caller sees it.
        leave_no_core(result.stop_code);
        std::signal(result.stop_code, SIG_DFL);
        std::raise(result.stop_code);
        // Only a stop comes back here, once continued: the page was cut short.
    }
    return result.exit_status;
}
