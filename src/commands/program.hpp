// What the program flow and the commands share: the program-wide state and
// the places where the flow goes on after a command.
#pragma once

#include "console/console.hpp"
#include "directory/configuration.hpp"
#include "directory/directory.hpp"
#include "files/text_files.hpp"
#include "interpreter/command_interpreter.hpp"

namespace commands {

struct Program;

// Where the program goes on: one of the flow's own places, or the entry
// point of a command. The command prompt names the command chosen, from
// its table of commands, and every command ends by naming the place after
// it.
struct Place {
    using EntryPoint = Place (*)(Program&);
    enum class Kind { StartUp, CommandPrompt, Command, Exit };

    static const Place StartUp;        // the start-up sequence, also the restart after Delete
    static const Place CommandPrompt;  // blank the prompt line and ask for a command
    static const Place Exit;           // the exit sequence

    static constexpr Place command(EntryPoint entry) { return {Kind::Command, entry}; }

    Kind kind;
    EntryPoint entry_point = nullptr;  // for a command only
};

inline constexpr Place Place::StartUp{Place::Kind::StartUp};
inline constexpr Place Place::CommandPrompt{Place::Kind::CommandPrompt};
inline constexpr Place Place::Exit{Place::Kind::Exit};

// How Page begins: by asking for the entry, or with the one typed at the
// command prompt.
enum class PageStart { AskForEntry, EntryChosen };

struct Program {
    Program(console::Console& c, interpreter::CommandInterpreter& i) : console(c), interpreter(i) {}

    console::Console& console;
    interpreter::CommandInterpreter& interpreter;
    files::FileTable files;
    files::Configuration configuration;
    // Items in DIALDIR.DIR over 3 when counted, raised by one per Add; it
    // need not be whole.
    float entry_count = 0.0F;
    // The entry to page: set by the command prompt for "1" to "13", or
    // asked for by Page.
    float entry_number = 0.0F;
    files::EntryLists lists;
    // What the program ends with through the exit sequence: after a Page,
    // the status the command interpreter ended with, so that a page that
    // failed does not read as one that went out.
    int exit_status = 0;
};

Place run_add(Program& program);
Place run_page(Program& program, PageStart start);
Place run_delete_all(Program& program);
Place run_help(Program& program);

}  // namespace commands
