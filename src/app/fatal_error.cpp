#include "app/fatal_error.hpp"

#include <chrono>
#include <string>
#include <thread>

#include "app/start_up.hpp"
#include "commands/hand_off.hpp"
#include "commands/prompt_line.hpp"

namespace app {
namespace {

using commands::Program;

// The report names the handler by its line number, 2000, and gives as the
// failing code location that line number as an offset (0x07D0).
constexpr std::string_view kReportLocation =
    " in line 2000 of module TONEQUIL at address 0001:07D0";

constexpr int kFatalErrorColour = 12;

// A moment for keys still being typed to arrive before they are dropped.
constexpr auto kSettleTime = std::chrono::milliseconds(150);

void close_all_files(Program& program) {
    try {
        program.files.close_all();
    } catch (const values::RunError&) {
        // The program is already ending with a report on the console; a file
        // that fails to close now has no handler left to go to.
    }
}

// The common end of the reports: files closed, and on a terminal the user
// gets to read the report before the program returns to the system.
void end_with_report(Program& program) {
    console::Console& console = program.console;
    close_all_files(program);
    if (console.is_interactive()) {
        console.report_line_end();
        console.write_report("Hit any key to return to system");
        std::this_thread::sleep_for(kSettleTime);
        console.discard_typed_ahead();
        console.wait_for_any_key();
        console.report_line_end();
    }
    console.finish();
}

}  // namespace

std::optional<values::RunError> handle_fatal_error(Program& program) {
    console::Console& console = program.console;
    try {
        console.position_cursor(commands::kPromptRow, commands::kPromptColumn);
        console.set_colour(kFatalErrorColour);
        console.print_text("ERROR: Fatal Error, exiting program", console::LineEnd::Yes);
        // The line is handed over as it is, but nobody reads what comes of
        // it: a Unix shell's complaint about ECHO would only stand between
        // the message and the program's own explanation.
        interpreter::CommandLine line = interpreter::CommandLine::fixed(kFatalErrorCommandLine);
        line.output = interpreter::InterpreterOutput::Discarded;
        commands::hand_off(console, program.interpreter, line);
        // An error on the way out is met while handling too.
        exit_sequence(program);
    } catch (const values::RunError& error) {
        fatal_report(program, error);
        return error;
    }
    return std::nullopt;
}

void fatal_report(Program& program, const values::RunError& error) {
    console::Console& console = program.console;
    console.switch_off_printer_echo();
    console.report_line_end();
    console.write_report(std::string(error.text()) + std::string(kReportLocation));
    console.report_line_end();
    end_with_report(program);
}

void break_report(Program& program) {
    console::Console& console = program.console;
    console.switch_off_printer_echo();
    console.discard_typed_ahead();
    console.write_report("*Break*");
    end_with_report(program);
}

}  // namespace app
