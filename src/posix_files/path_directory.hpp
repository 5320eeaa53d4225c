// The directory a path names a file in, as the system calls need it.
#pragma once

#include <optional>
#include <string>

namespace posix_files {

// The directory part of `path`: "/" for a file in the root, nothing for a
// bare name, which lies in the current directory.
std::optional<std::string> directory_part(const std::string& path);

}  // namespace posix_files
