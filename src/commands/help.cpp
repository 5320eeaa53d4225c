// Help: shows the help text over the entries panel, waits for Enter, blanks
// the panel and lists the entries again from DIALDIR.DIR.
#include <array>
#include <string>
#include <string_view>

#include "commands/entry_rows.hpp"
#include "commands/program.hpp"
#include "commands/prompt_line.hpp"

namespace commands {
namespace {

using console::Console;
using console::LineEnd;

constexpr int kHelpColumn = 4;
constexpr int kHelpTextColour = 13;
constexpr int kHelpRuleColour = 8;

// The prompt line as far as the help's own prompt reaches (columns 4 to 56).
constexpr int kPromptBlankWidth = 53;
// The entries panel from column 4 to 54, over rows 7 to 19 before the text.
constexpr int kPanelBlankWidth = 51;
// Columns 4 to 57 over rows 7 to 20 afterwards: every row the help text
// took, whose longest row ends in column 57.
constexpr int kHelpBlankWidth = 54;

constexpr std::array<std::string_view, 12> kHelpText{{
    " Add An Entry:  this feature is quite easy to use and",
    " it's function is to add pager number listings to the ",
    " dialing directory (Maximum Entries: 13). ",
    " ",
    " Page An Entry:  this feature will page the entry that",
    " you previously stored.  When P is entered that the",
    " Tonequil command line, it will ask you for an entry",
    " to page.  Just type the entry number of the person",
    " that you want to page.",
    " ",
    " Delete Entries:  this feature will delete all the",
    " entries currently stored.",
}};

void print_row(Console& console, int row, std::string_view text) {
    console.position_cursor(row, kHelpColumn);
    console.print_text(text, LineEnd::Yes);
}

void blank_help_rows(Console& console, int first, int last, int width) {
    for (int row = first; row <= last; ++row)
        print_row(console, row, std::string(static_cast<std::size_t>(width), ' '));
}

}  // namespace

Place run_help(Program& program) {
    Console& console = program.console;
    blank_prompt_line(console, kPromptBlankWidth);
    console.set_colour(kHelpTextColour);
    blank_help_rows(console, 7, 19, kPanelBlankWidth);
    print_row(console, 7, std::string(19, ' ') + "Help on Tonequil");
    console.set_colour(kHelpRuleColour);
    print_row(console, 8, std::string(19, ' ') + std::string(17, '-'));
    console.set_colour(kHelpTextColour);
    for (std::size_t i = 0; i < kHelpText.size(); ++i)
        print_row(console, 9 + static_cast<int>(i), kHelpText[i]);

    console.set_colour(kQuestionColour);
    print_row(console, kPromptRow, " Press (Enter) to continue");
    console.input_number("");  // any number, or Enter alone, goes on

    blank_help_rows(console, 7, 20, kHelpBlankWidth);
    load_and_list_entries(program.files, console, program.entry_count, program.lists);
    return Place::CommandPrompt;
}

}  // namespace commands
