#include "app/program_flow.hpp"

#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/command_prompt.hpp"
#include "app/error_explanation.hpp"
#include "app/fatal_error.hpp"
#include "app/page_status_note.hpp"
#include "app/start_up.hpp"
#include "commands/program.hpp"
#include "console/stop_requested.hpp"
#include "directory/directory.hpp"

namespace app {

using commands::Place;
using commands::Program;

namespace {

// The status of a run that ended on a run-time error, through the handler
// or the fatal report, so that whoever started the program can tell it from
// a Quit; also when a stop key cut the handling short. Quit and the stop
// keys are the user's choice and end with 0; a Page ends with the status
// the command interpreter gave it.
constexpr int kEndedOnError = 1;

// The handler (or, before it is armed, the fatal report) ends the run and
// gives the terminal back; then the user is told what went wrong.
void end_on_error(Program& program, bool handler_armed, const values::RunError& error,
                  const HintsOnThisSystem& system, std::ostream& notes) {
    std::vector<values::RunError> met{error};
    try {
        if (handler_armed) {
            if (std::optional<values::RunError> also = handle_fatal_error(program))
                met.push_back(std::move(*also));
        } else {
            fatal_report(program, error);
        }
    } catch (const console::StopRequested&) {
        // A stop key while the handler runs ends the run with the break
        // report; the error that brought the handler on is still told.
        break_report(program);
    }
    explain_errors(notes, met, system);
}

// An error met on a directory file whose lines end in LF alone has said so
// in its own hint already.
bool tells_line_ends(const values::RunError& error) {
    return error.cause.file && error.cause.file->bare_line_feeds &&
           error.cause.file->name == files::kDirectoryFileName;
}

}  // namespace

int run(console::Console& console, interpreter::CommandInterpreter& interpreter,
        const HintsOnThisSystem& system) {
    return run(console, interpreter, system, std::cerr);
}

int run(console::Console& console, interpreter::CommandInterpreter& interpreter,
        const HintsOnThisSystem& system, std::ostream& notes) {
    Program program(console, interpreter);
    // Armed by the first start-up and never disarmed; until then an error
    // has no handler and gives the fatal report.
    bool handler_armed = false;
    // What the latest start-up has to tell once the program has ended.
    std::vector<std::string> after_end;
    Place place = Place::StartUp;
    try {
        for (;;) {
            try {
                switch (place.kind) {
                    case Place::Kind::StartUp:
                        console.clear_screen();
                        handler_armed = true;
                        place = start_up(program, after_end);
                        break;
                    case Place::Kind::CommandPrompt:
                        place = command_prompt(program);
                        break;
                    case Place::Kind::Command:
                        place = place.entry_point(program);
                        break;
                    case Place::Kind::Exit:
                        exit_sequence(program);
                        tell_notes(notes, after_end);
                        tell_page_status(notes, program.exit_status);
                        return program.exit_status;
                }
            } catch (const values::RunError& error) {
                end_on_error(program, handler_armed, error, system, notes);
                if (!tells_line_ends(error)) tell_notes(notes, after_end);
                return kEndedOnError;
            } catch (const std::bad_alloc&) {
                end_on_error(program, handler_armed,
                             values::RunError{values::ErrorNumber::OutOfMemory}, system, notes);
                tell_notes(notes, after_end);
                return kEndedOnError;
            }
        }
    } catch (const console::StopRequested&) {
        break_report(program);
        tell_notes(notes, after_end);
    }
    return 0;
}

}  // namespace app
