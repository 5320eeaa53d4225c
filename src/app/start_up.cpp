#include "app/start_up.hpp"

#include "app/main_screen.hpp"
#include "commands/entry_rows.hpp"

namespace app {

using commands::Place;
using commands::Program;

Place start_up(Program& program) {
    files::ensure_directory_file(program.files);
    draw_main_screen(program.console);
    program.configuration = files::read_configuration(program.files);
    commands::show_configuration(program.console, program.configuration);
    program.entry_count = files::count_entries(program.files);
    if (program.entry_count != 0.0F)
        commands::load_and_list_entries(program.files, program.console, program.entry_count,
                                        program.lists);
    return Place::CommandPrompt;
}

void exit_sequence(Program& program) {
    program.console.set_colour(7, 0);
    program.files.close_all();
    program.console.finish();
}

}  // namespace app
