// Page: takes an entry number, looks the entry up in DIALDIR.DIR, hands the
// pager command line for VOXIMARK to the command interpreter and ends the
// program.
#include <cmath>
#include <optional>
#include <string>

#include "commands/hand_off.hpp"
#include "commands/program.hpp"
#include "commands/prompt_line.hpp"
#include "values/run_error.hpp"

namespace commands {
namespace {

using console::Console;

// Only a whole number from 1 to the entry count names an entry. A number
// with a fractional part would match no entry on the walk through the file
// and page whatever was held before, so it is asked for again.
bool names_an_entry(float number, float entry_count) {
    return number >= 1.0F && number <= entry_count && number == std::floor(number);
}

float ask_entry_number(Console& console) {
    blank_prompt_line(console);
    console.set_colour(kQuestionColour);
    console.position_cursor(kPromptRow, kPromptColumn);
    return console.input_number("Entry to Page (Enter)=Abort: ");
}

}  // namespace

Place run_page(Program& program, PageStart start) {
    Console& console = program.console;
    bool ask = start == PageStart::AskForEntry;
    for (;; ask = true) {
        if (ask) program.entry_number = ask_entry_number(console);
        if (program.entry_number == 0.0F) return Place::CommandPrompt;
        if (names_an_entry(program.entry_number, program.entry_count)) break;
    }

    // The file stays open across the hand-off, until the program ends.
    files::FileTable& files = program.files;
    files.open_for_reading(files::kDirectoryFileName, files::kFileNumber);
    std::string pager_number;
    std::string delay_text;
    for (float number = 1.0F; number <= program.entry_number; number += 1.0F) {
        // A file that ends early (shortened since it was counted) ends the
        // program without a word.
        std::optional<files::DirectoryEntry> entry =
            files::read_entry(files, files::EndOfData::Ends);
        if (!entry) return Place::Exit;
        if (number != program.entry_number) continue;
        pager_number = std::move(entry->pager_number);
        delay_text = std::move(entry->delay_text);
    }

    const interpreter::CommandLine line = interpreter::CommandLine::program_with_arguments(
        "VOXIMARK",
        {files::delay_digits_from_delay_text(delay_text), program.configuration.com_port,
         pager_number, program.configuration.own_phone_number});
    try {
        program.exit_status = commands::hand_off(console, program.interpreter, line);
    } catch (values::RunError& error) {
        // The user mends a line that is too long by its entry.
        if (error.cause.command_line)
            error.cause.command_line->entry = static_cast<int>(program.entry_number);
        throw;
    }
    files.close(files::kFileNumber);
    return Place::Exit;
}

}  // namespace commands
