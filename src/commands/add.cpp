// Add: asks on the prompt line for a name, a pager number and a delay,
// appends the entry to DIALDIR.DIR, counts it and shows it on its row.
#include <cmath>
#include <string>

#include "commands/entry_rows.hpp"
#include "commands/program.hpp"
#include "commands/prompt_line.hpp"

namespace commands {
namespace {

using console::Console;

// Add blanks less than the whole prompt line, and always has: a long answer
// may stay visible to the right. Columns 4 to 48 before the delay question
// (and for a full directory); columns 4 to 66 before the pager number.
constexpr int kShortBlankWidth = 45;
constexpr int kNameBlankWidth = 63;

// The entry rows inside the panel's borders, from the number's column to
// the last cell before the divider in column 60.
constexpr int kLastEntryRow = kFirstEntryRow + files::kMostEntries - 1;
constexpr int kEntryRowBlankWidth = 56;

// A question in colour 11 with the answer typed behind it in colour 3. An
// answer the directory's record format cannot hold (a double quote, or the
// end-of-file byte) is asked for again, so it never reaches the file.
std::string ask(Console& console, std::string_view question) {
    console.position_cursor(kPromptRow, kPromptColumn);
    console.set_colour(kQuestionColour);
    console.print_text(question);
    console.set_colour(kAnswerColour);
    return console.input_text("", console::QuestionMark::No, files::fits_record_format);
}

bool is_entry_row_number(float count) {
    return count == std::floor(count) && count >= 1.0F &&
           count <= static_cast<float>(files::kMostEntries);
}

bool is_full(float entry_count) {
    return entry_count == static_cast<float>(files::kMostEntries);
}

// A full directory is refused without a word.
Place refuse_full(Console& console) {
    blank_prompt_line(console, kShortBlankWidth);
    return Place::CommandPrompt;
}

// The screen listed another count than the file held when the Add counted
// it under its lock: the file was shortened, replaced or added to by
// someone else meanwhile. The rows are drawn again from the file, so that
// what stands there is what it holds, the entry just added included.
void list_what_the_file_holds(Program& program) {
    Console& console = program.console;
    console.set_colour(kEntryFieldColour);
    for (int row = kFirstEntryRow; row <= kLastEntryRow; ++row) {
        console.position_cursor(row, kEntryNumberColumn);
        console.print_text(std::string(kEntryRowBlankWidth, ' '), console::LineEnd::Yes);
    }
    load_and_list_entries(program.files, console, program.entry_count, program.lists);
}

}  // namespace

Place run_add(Program& program) {
    Console& console = program.console;
    console.set_colour(kAnswerColour);
    if (is_full(program.entry_count)) return refuse_full(console);
    files::DirectoryEntry entry;
    entry.name = ask(console, "Enter Person's Name (Enter)=Abort: ");
    if (entry.name.empty()) return Place::CommandPrompt;
    blank_prompt_line(console, kNameBlankWidth);
    entry.pager_number = ask(console, "Enter Pager Number (Enter)=Abort: ");
    if (entry.pager_number.empty()) return Place::CommandPrompt;
    blank_prompt_line(console, kShortBlankWidth);
    entry.delay_text =
        files::delay_text_from_input(ask(console, "Delay Time 4-10 (Enter)=Default: "));

    // The file's own count, taken under its lock, decides: another copy may
    // have added entries since this one counted them.
    const files::AppendResult appended = files::append_entry(program.files, entry);
    const bool listed_another_count = appended.entry_count != program.entry_count;
    program.entry_count = appended.entry_count;
    if (appended.appended) program.entry_count += 1.0F;
    if (listed_another_count) {
        list_what_the_file_holds(program);
    } else if (appended.appended && is_entry_row_number(program.entry_count)) {
        show_new_entry(console, program.entry_count, entry);
    }
    if (!appended.appended) return refuse_full(console);
    return Place::CommandPrompt;
}

}  // namespace commands
