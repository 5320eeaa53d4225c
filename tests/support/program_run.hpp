// Runs the whole program against the scripted terminal and a recording
// command interpreter in a temporary working directory.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "app/error_explanation.hpp"
#include "console/console.hpp"
#include "real_printer.hpp"
#include "support/recording_interpreter.hpp"
#include "support/scripted_terminal.hpp"
#include "support/working_directory.hpp"

namespace testing_support {

inline constexpr std::string_view kConfiguration = "555-0100\r\nCOM2\r\n";

// One directory line as the program writes it.
std::string record(std::string_view name, std::string_view pager, std::string_view delay);

// Row 22 as the main screen shows it with `text` on the prompt line
// (at most 74 bytes) between the frame's borders.
std::string prompt_row(std::string_view text);

class ProgramRun {
  public:
    ProgramRun();

    // Runs the program until it ends and returns its exit status.
    int run();

    const console::Screen& screen() const { return terminal.final_screen; }
    std::string row(int r) const { return screen().row_text(r); }
    // The colour number of a cell's foreground.
    int colour_at(int r, int c) const {
        return console::foreground_of(screen().cell(r, c).attribute);
    }

    WorkingDirectory directory;
    ScriptedTerminal terminal;
    RecordingInterpreter interpreter;
    std::string printer_path;
    RealPrinter printer;
    console::Console console;
    // What the program tells the user on standard error once it has ended,
    // with a system whose printer is neither platform's.
    std::ostringstream notes;
    app::HintsOnThisSystem hints{"LPT2"};
};

}  // namespace testing_support
