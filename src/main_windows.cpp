// Tonequil on Windows: the console it was started in, the files through
// Win32, and the command interpreter named by COMSPEC (cmd.exe).
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/about_the_program.hpp"
#include "app/error_explanation.hpp"
#include "app/program_flow.hpp"
#include "console/console.hpp"
#include "files/file_system.hpp"
#include "win32_files/win32_file_system.hpp"
#include "win32_interpreter/cmd_interpreter.hpp"
#include "win_console/open_console.hpp"
#include "win_console/printer_echo.hpp"

namespace {

// cmd.exe's echo ends its line with CR LF, as the file needs.
constexpr app::UsageOnThisSystem kUsageHere{
    "                    echo \"5551234\",\"COM1\"> TONEQUIL.CFG\n",
    "  COMSPEC           the command interpreter (default cmd.exe in the system folder)\n"
    "  TONEQUIL_PRINTER  where the printer echo writes (default PRN)\n",
    "File names are case-blind here. The manual: man/tonequil.1 in the sources\n"};

// Where the printer echo writes when TONEQUIL_PRINTER is unset.
constexpr std::string_view kPrinterByDefault = "PRN";
constexpr app::HintsOnThisSystem kHintsHere{kPrinterByDefault};

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> answered =
            app::answer_about_the_program(argc, argv, std::cout, kUsageHere))
        return *answered;
    const std::unique_ptr<console::Terminal> terminal = win_console::open_terminal();
    const char* printer_device = std::getenv("TONEQUIL_PRINTER");
    win_console::PrinterEcho printer(printer_device != nullptr && *printer_device != '\0'
                                         ? printer_device
                                         : std::string(kPrinterByDefault));
    console::Console console(*terminal, printer);
    win32_interpreter::CmdInterpreter interpreter;
    win32_files::Win32FileSystem file_system;
    const files::FileSystemInUse files_in_use(file_system);
    return app::run(console, interpreter, kHintsHere);
}
