// VOXIMARK, the pager dialler: runs one page and ends with its exit status, or by the
// signal that stopped it.

#include <sys/resource.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <vector>

#include "voximark/program.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const auto result = voximark::run_program(
        args, [](const char* name) { return std::getenv(name); }, voximark::write_to_system_log,
        std::cout, std::cerr);
    if (result.signal_number != 0) {
        // Cleaned up; now end the way an unhandled signal would, so the caller sees it.
        std::cout.flush();
        // SIGQUIT's default action also dumps core; after a clean stop there is nothing
        // to look into, so no core file is left behind (Linux hands a core to a piped
        // core_pattern whatever the limit says, but never one of a process that may not
        // be dumped).
        if (result.signal_number == SIGQUIT) {
            const rlimit no_core{0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
#ifdef __linux__
            prctl(PR_SET_DUMPABLE, 0L, 0L, 0L, 0L);
#endif
        }
        std::signal(result.signal_number, SIG_DFL);
        std::raise(result.signal_number);
    }
    return result.exit_status;
}
