// VOXIMARK, the pager dialler: runs one page and ends with its exit status, or by the
// signal that stopped it.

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
        std::signal(result.signal_number, SIG_DFL);
        std::raise(result.signal_number);
    }
    return result.exit_status;
}
