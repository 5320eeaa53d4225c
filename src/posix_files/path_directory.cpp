/*
 * Cuts a path at its last slash as text alone: "a/b" gives "a", "a/b/" gives "a/b".
 */
#include "posix_files/path_directory.hpp"

namespace posix_files {

std::optional<std::string> directory_part(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::nullopt;
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace posix_files
