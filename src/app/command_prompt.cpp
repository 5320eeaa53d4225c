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

enum class Command { Add, Quit, Page, Delete, Help };

struct DispatchEntry {
    std::string_view text;
    Command command;
};

// Compared in this order, exactly: same length, same bytes, case counts.
constexpr std::array<DispatchEntry, 10> kDispatchTable{{
    {"A", Command::Add},
    {"a", Command::Add},
    {"Q", Command::Quit},
    {"q", Command::Quit},
    {"p", Command::Page},
    {"P", Command::Page},
    {"d", Command::Delete},
    {"D", Command::Delete},
    {"H", Command::Help},
    {"h", Command::Help},
}};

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

    for (const DispatchEntry& entry : kDispatchTable) {
        if (entry.text != command_text) continue;
        switch (entry.command) {
            case Command::Add:
                return Place::AddCommand;
            case Command::Quit:
                return Place::Exit;
            case Command::Page:
                return Place::PageCommand;
            case Command::Delete:
                return Place::DeleteCommand;
            case Command::Help:
                return Place::HelpCommand;
        }
    }
    if (const int number = entry_number_of(command_text); number != 0) {
        program.entry_number = static_cast<float>(number);
        return Place::PageEntryCheck;
    }
    return Place::CommandPrompt;
}

}  // namespace app
