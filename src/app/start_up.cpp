#include "app/start_up.hpp"

#include "app/main_screen.hpp"
#include "commands/entry_rows.hpp"
#include "directory/line_ends.hpp"
#include "files/file_cause.hpp"

namespace app {

using commands::Place;
using commands::Program;

Place start_up(Program& program, std::vector<std::string>& after_end) {
    // DIALDIR.DIR is opened once, here, and created when missing; what it
    // holds is counted and listed below from that one reading, so that a
    // copy deleting or adding meanwhile is seen before or after, never
    // half. A failure met counting it is told where the count is shown.
    files::DirectoryAtStart directory = files::DirectoryAtStart::read();
    draw_main_screen(program.console);
    program.configuration = files::read_configuration(program.files);
    commands::show_configuration(program.console, program.configuration);
    program.entry_count = directory.entry_count();
    if (program.entry_count != 0.0F)
        commands::list_entries_at_start(directory, program.console, program.entry_count,
                                        program.lists);
    // The screen stays as the listing drew it; the lines it ran together
    // are told afterwards.
    after_end.clear();
    if (directory.bare_line_feeds_between_records())
        after_end =
            files::line_end_note(files::current_directory(), static_cast<int>(program.entry_count));
    return Place::CommandPrompt;
}

void exit_sequence(Program& program) {
    program.console.set_colour(7, 0);
    program.files.close_all();
    program.console.finish();
}

}  // namespace app
