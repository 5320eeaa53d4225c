#include "app/start_up.hpp"

#include <array>
#include <string>
#include <string_view>

#include "app/main_screen.hpp"
#include "commands/prompt_line.hpp"

namespace app {

using commands::Place;
using commands::Program;

Place start_up(Program& program) {
    files::ensure_directory_file(program.files);
    draw_main_screen(program.console);
    program.configuration = files::read_configuration(program.files);
    files::show_configuration(program.console, program.configuration);
    program.entry_count = files::count_entries(program.files);
    if (program.entry_count != 0.0F)
        files::load_and_list_entries(program.files, program.console, program.entry_count,
                                     program.lists);
    return Place::CommandPrompt;
}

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
    console.set_colour(11);
    console.position_cursor(commands::kPromptRow, commands::kPromptColumn);
    console.print_text("Tonequil Command: ");
    console.set_colour(3);
    const std::string command_text = console.input_text("");
    if (command_text.empty()) return Place::CommandPrompt;

    for (const DispatchEntry& entry : kDispatchTable) {
        if (entry.text != command_text) continue;
        switch (entry.command) {
            case Command::Add:
                return commands::run_add(program);
            case Command::Quit:
                return Place::Exit;
            case Command::Page:
                return Place::PageCommand;
            case Command::Delete:
                return commands::run_delete_all(program);
            case Command::Help:
                return commands::run_help(program);
        }
    }
    if (const int number = entry_number_of(command_text); number != 0) {
        program.entry_number = static_cast<float>(number);
        return Place::PageEntryCheck;
    }
    return Place::CommandPrompt;
}

void exit_sequence(Program& program) {
    program.console.set_colour(7, 0);
    program.files.close_all();
    program.console.finish();
}

}  // namespace app
