// VOXIMARK, the pager dialler, on Windows: runs one page and ends with its exit status, or as
// a console program that Ctrl+C ends.

#include <windows.h>

#include <cstdlib>
#include <iostream>
#include <ostream>
#include <string_view>
#include <vector>

#include "voximark/program.hpp"
#include "voximark/report_output.hpp"
#include "voximark/win32/console_stop.hpp"
#include "voximark/win32/port_access.hpp"
#include "voximark/win32/system_traits.hpp"
#include "win32/write_all.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const HANDLE standard_output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    voximark::ReportOutput report_output(
        [standard_output](std::string_view text) {
            return win32::write_all(standard_output, text);
        },
        voximark::stop_requested);
    std::ostream out(&report_output);
    const voximark::SystemTraits& traits = voximark::win32_traits();
    voximark::Win32PortAccess port(traits);
    // There is no system log: the page's line goes to the settings' log file, if any.
    const auto result = voximark::run_program(
        args, [](const char* name) { return std::getenv(name); }, {traits, port, {}}, out,
        std::cerr);
    report_output.finish(result.stop_code != 0);
    // Hung up and cleaned up; now end the way a console program that Ctrl+C (or the
    // console's closing) ends does, so that the caller sees it.
    if (result.stop_code != 0) ::ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    return result.exit_status;
}
