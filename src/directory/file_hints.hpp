// What the user can do about a run-time error met on one of the program's
// files: the hints that come from the files' formats (line ends, the items
// each file holds, where the data ends), else the hint of the failure's
// kind in the failure table.
#pragma once

#include <string>

#include "values/run_error.hpp"

namespace files {

// Empty when there is nothing to say, or the error concerns no file.
std::string hint_for(const values::RunError& error);

// The one line that gives the file named `name` CR LF line ends where it
// has LF alone (and leaves a CR LF as it is).
std::string line_end_mending(const std::string& name);

// What to do about the file named `name` whose lines end in LF alone.
std::string bare_line_feed_hint(const std::string& name);

}  // namespace files
