// The file facts a run-time error carries: which file, in which directory,
// what was being done with it, and whether its line ends lack their CR.
#pragma once

#include <string_view>

#include "values/error_cause.hpp"
#include "values/run_error.hpp"

namespace files {

// Adds the file to the error unless a file is named in it already: the
// first file on the error's way is the one it was met on.
void note_file(values::RunError& error, std::string_view name, values::FileAction action);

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
