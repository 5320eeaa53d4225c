// The file facts a run-time error carries: which file, in which directory,
// what was being done with it, and whether its line ends lack their CR.
#pragma once

#include <string>
#include <string_view>

#include "files/file_system.hpp"
#include "values/error_cause.hpp"
#include "values/run_error.hpp"

namespace files {

// The directory the program's files are looked for in, "." when it cannot
// be told.
std::string current_directory();

// Adds the file to the error unless a file is named in it already: the
// first file on the error's way is the one it was met on. What was being
// done with it stays as the failure itself said, where it did.
void note_file(values::RunError& error, std::string_view name, values::FileAction action);

// Notes whether the data of the file open on `fd` has a LF without its CR
// before it, which the item rules do not take as a line end. Only the
// first part of the file is looked at, from its start, as the reader reads
// it (up to a 0x1A); a file that cannot be read there has none that
// matter. `seen` already: the reader met one on its way.
void note_line_ends(values::RunError& error, Handle fd, bool seen);

// Runs `work`; a run-time error on the way leaves with the file noted in it.
template <typename Work>
auto noting_file(std::string_view name, values::FileAction action, Work&& work) {
    try {
        return work();
    } catch (values::RunError& error) {
        note_file(error, name, action);
        throw;
    }
}

}  // namespace files
