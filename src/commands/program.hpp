// What the program flow and the commands share: the program-wide state and
// the fixed places where the flow goes on after a command.
#pragma once

#include "console/command_interpreter.hpp"
#include "console/console.hpp"
#include "files/configuration.hpp"
#include "files/directory.hpp"
#include "files/text_files.hpp"

namespace commands {

// Where the program goes on. Every command ends by naming one.
enum class Place {
    StartUp,         // the start-up sequence, also the restart after Delete
    CommandPrompt,   // blank the prompt line and ask for a command
    PageCommand,     // Page, asking for the entry number first
    PageEntryCheck,  // Page with the entry number already set
    Exit,            // the exit sequence
};

struct Program {
    Program(console::Console& c, console::CommandInterpreter& i) : console(c), interpreter(i) {}

    console::Console& console;
    console::CommandInterpreter& interpreter;
    files::FileTable files;
    files::Configuration configuration;
    // Items in DIALDIR.DIR over 3 when counted, raised by one per Add; it
    // need not be whole.
    float entry_count = 0.0F;
    // The entry to page: set by the command prompt for "1" to "13", or
    // asked for by Page.
    float entry_number = 0.0F;
    files::EntryLists lists;
};

Place run_add(Program& program);
Place run_page(Program& program, Place start);  // start: PageCommand or PageEntryCheck
Place run_delete_all(Program& program);
Place run_help(Program& program);

}  // namespace commands
