// Tonequil: a pager dialling directory on an 80 x 25 text console.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/about_the_program.hpp"
#include "app/error_explanation.hpp"
#include "app/program_flow.hpp"
#include "console/console.hpp"
#include "posix/standard_descriptors.hpp"
#include "posix_files/posix_file_system.hpp"
#include "posix_interpreter/system_interpreter.hpp"
#include "terminal/open_terminal.hpp"
#include "terminal/printer_echo.hpp"

namespace {

constexpr app::UsageOnThisSystem kUsageHere{
    "                    printf '\"5551234\",\"COM1\"\\r\\n' > TONEQUIL.CFG\n",
    "  COMSPEC           the command interpreter (default /bin/sh)\n"
    "  TONEQUIL_PRINTER  where the printer echo writes (default /dev/lp0)\n"
    "  TERM              the terminal's type\n"
    "  LC_ALL, LC_CTYPE, LANG  the character set of the terminal\n",
    "The manual: man tonequil\n"};

// Where the printer echo writes when TONEQUIL_PRINTER is unset.
constexpr std::string_view kPrinterByDefault = "/dev/lp0";
constexpr app::HintsOnThisSystem kHintsHere{kPrinterByDefault};

}  // namespace

int main(int argc, char** argv) {
    if (!posix::fill_closed_standard_descriptors()) return EXIT_FAILURE;
    if (const std::optional<int> answered =
            app::answer_about_the_program(argc, argv, std::cout, kUsageHere))
        return *answered;
    std::unique_ptr<console::Terminal> tty;
    try {
        tty = terminal::open_terminal();
    } catch (const terminal::TerminalRefused& refused) {
        std::cerr << refused.reason << '\n';
        return EXIT_FAILURE;
    }
    const char* printer_device = std::getenv("TONEQUIL_PRINTER");
    terminal::PrinterEcho printer(printer_device != nullptr && *printer_device != '\0'
                                      ? printer_device
                                      : std::string(kPrinterByDefault));
    console::Console console(*tty, printer);
    posix_interpreter::SystemInterpreter interpreter;
    posix_files::PosixFileSystem file_system;
    const files::FileSystemInUse files_in_use(file_system);
    return app::run(console, interpreter, kHintsHere);
}
