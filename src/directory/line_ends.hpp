// The line ends of the directory file as the listing meets them: a LF
// without its CR between two records is no line end to the item rules, so
// the records on either side run together and fewer entries are listed
// than the file's lines suggest.
#pragma once

#include <string>
#include <vector>

#include "files/file_system.hpp"

namespace files {

// True when the data of the file open on `fd`, from its start up to
// `data_end` (where the reader stopped), holds a LF that follows no CR
// outside a quoted field. A LF inside quotes is part of a field's value
// and loses no entry.
bool has_bare_line_feed_between_records(Handle fd, FileOffset data_end);

// What the user is told after the program has ended when the listing met
// such a line end: the file and how many whole entries were listed, then
// the line that mends it. Without the program's name.
std::vector<std::string> line_end_note(const std::string& directory, int entries_listed);

}  // namespace files
