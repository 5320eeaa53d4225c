/*
 * Wires the scripted terminal, the printer file and the interpreter into one program run, and
 * builds the text rows tests compare with.
 */
#include "support/program_run.hpp"

#include "app/program_flow.hpp"

namespace testing_support {

std::string record(std::string_view name, std::string_view pager, std::string_view delay) {
    return "\"" + std::string(name) + "\" \"" + std::string(pager) + "\" \"" + std::string(delay) +
           "\"\r\n";
}

std::string prompt_row(std::string_view text) {
    // A text over 74 bytes would wrap the unsigned subtraction around.
    return " \u2502 " + std::string(text) + std::string(74 - text.size(), ' ') + "\u2502";
}

ProgramRun::ProgramRun()
    : printer_path((directory.path() / "printer.out").string()),
      printer(printer_path),
      console(terminal, printer) {}

int ProgramRun::run() {
    return app::run(console, interpreter, hints, notes);
}

}  // namespace testing_support
