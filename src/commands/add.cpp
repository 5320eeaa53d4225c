// Add: asks on the prompt line for a name, a pager number and a delay,
// appends the entry to DIALDIR.DIR, counts it and shows it on its row.
#include <cmath>
#include <string>

#include "commands/program.hpp"
#include "commands/prompt_line.hpp"

namespace commands {
namespace {

using console::Console;
using console::LineEnd;

constexpr int kPromptColour = 11;
constexpr int kAnswerColour = 3;

// A question in colour 11 with the answer typed behind it in colour 3. An
// answer the directory's record format cannot hold (a double quote, or the
// end-of-file byte) is asked for again, so it never reaches the file.
std::string ask(Console& console, std::string_view question) {
    console.position_cursor(kPromptRow, kPromptColumn);
    console.set_colour(kPromptColour);
    console.print_text(question);
    console.set_colour(kAnswerColour);
    return console.input_text("", console::QuestionMark::No, files::fits_record_format);
}

bool is_entry_row_number(float count) {
    return count == std::floor(count) && count >= 1.0F &&
           count <= static_cast<float>(files::kMostEntries);
}

void show_new_entry(Console& console, float number, const files::DirectoryEntry& entry) {
    const int row = files::kFirstEntryRow + static_cast<int>(number) - 1;
    console.set_colour(files::kEntryNumberColour);
    console.position_cursor(row, files::kEntryNumberColumn);
    console.print_number(number, LineEnd::Yes);
    console.set_colour(files::kEntryFieldColour);
    console.position_cursor(row, files::kNameColumn);
    console.print_text(entry.name, LineEnd::Yes);
    console.position_cursor(row, files::kPagerNumberColumn);
    console.print_text(entry.pager_number, LineEnd::Yes);
    console.position_cursor(row, files::kDelayTextColumn);
    console.print_text(entry.delay_text, LineEnd::Yes);
}

}  // namespace

Place run_add(Program& program) {
    Console& console = program.console;
    console.set_colour(kAnswerColour);
    // A full directory is refused without a word.
    if (program.entry_count == static_cast<float>(files::kMostEntries)) {
        blank_prompt_line(console, 45);
        return Place::CommandPrompt;
    }
    files::DirectoryEntry entry;
    entry.name = ask(console, "Enter Person's Name (Enter)=Abort: ");
    if (entry.name.empty()) return Place::CommandPrompt;
    blank_prompt_line(console, 63);
    entry.pager_number = ask(console, "Enter Pager Number (Enter)=Abort: ");
    if (entry.pager_number.empty()) return Place::CommandPrompt;
    blank_prompt_line(console, 45);
    entry.delay_text =
        files::delay_text_from_input(ask(console, "Delay Time 4-10 (Enter)=Default: "));

    files::append_entry(program.files, entry);
    program.entry_count += 1.0F;
    if (is_entry_row_number(program.entry_count))
        show_new_entry(console, program.entry_count, entry);
    return Place::CommandPrompt;
}

}  // namespace commands
