// Delete: after a yes-or-no question, deletes DIALDIR.DIR and restarts the
// program, which creates it empty again.
#include <string>

#include "commands/entry_rows.hpp"
#include "commands/program.hpp"
#include "commands/prompt_line.hpp"

namespace commands {

Place run_delete_all(Program& program) {
    console::Console& console = program.console;
    // Kept as it always was: the colour is set, then replaced at once.
    console.set_colour(kEntryFieldColour);
    // Only a single Y, y, N or n ends the question; Enter alone asks again.
    for (;;) {
        blank_prompt_line(console);
        console.set_colour(kQuestionColour, 0);
        console.position_cursor(kPromptRow, kPromptColumn);
        const std::string answer = console.input_text("Delete All Entries (Y/N): ");
        if (answer == "n" || answer == "N") return Place::CommandPrompt;
        if (answer == "Y" || answer == "y") break;
    }
    files::delete_directory_file(program.files);
    return Place::StartUp;
}

}  // namespace commands
