// The command prompt: one command read on the prompt line, and the place
// it leads to.
#include "app/command_prompt.hpp"

#include <array>
#include <string>
#include <string_view>

#include "commands/prompt_line.hpp"

namespace app {

using commands::Place;
using commands::Program;

namespace {

struct CommandRow {
    // The command's letter in both cases.
    std::array<std::string_view, 2> texts;
    Place place;
};

Place page_asking_for_entry(Program& program) {
    return commands::run_page(program, commands::PageStart::AskForEntry);
}

Place page_of_typed_entry(Program& program) {
    return commands::run_page(program, commands::PageStart::EntryChosen);
}

// The commands, each with where it leads: the one table a new command is
// added to. A text matches when it has the same length and the same bytes.
constexpr std::array kCommands{
    CommandRow{{"A", "a"}, Place::command(&commands::run_add)},
    CommandRow{{"Q", "q"}, Place::Exit},
    CommandRow{{"p", "P"}, Place::command(&page_asking_for_entry)},
    CommandRow{{"d", "D"}, Place::command(&commands::run_delete_all)},
    CommandRow{{"H", "h"}, Place::command(&commands::run_help)},
};

// "1" to "13" typed at the prompt go straight to Page's entry check.
int entry_number_of(std::string_view text) {
    for (int n = 1; n <= files::kMostEntries; ++n)
        if (text == std::to_string(n)) return n;
    return 0;
}

}  // namespace

Place command_prompt(Program& program) {
    console::Console& console = program.console;
    commands::blank_prompt_line(console);
    console.set_colour(commands::kQuestionColour);
    console.position_cursor(commands::kPromptRow, commands::kPromptColumn);
    console.print_text("Tonequil Command: ");
    console.set_colour(commands::kAnswerColour);
    const std::string command_text = console.input_text("");
    if (command_text.empty()) return Place::CommandPrompt;

    for (const CommandRow& row : kCommands) {
        for (const std::string_view text : row.texts)
            if (text == command_text) return row.place;
    }
    if (const int number = entry_number_of(command_text); number != 0) {
        program.entry_number = static_cast<float>(number);
        return Place::command(&page_of_typed_entry);
    }
    return Place::CommandPrompt;
}

}  // namespace app
