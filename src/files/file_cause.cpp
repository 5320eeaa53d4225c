#include "files/file_cause.hpp"

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

namespace files {
namespace {

constexpr char kEndOfFileByte = 0x1A;

std::string current_directory() {
    std::vector<char> buffer(4096);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.data();
        if (errno != ERANGE || buffer.size() > (1U << 20)) return ".";
        buffer.resize(buffer.size() * 2);
    }
}

// A LF that does not follow a CR, within the file's data (up to 0x1A). A
// file that cannot be read has none that matter.
bool has_bare_line_feeds(std::string_view name) {
    std::ifstream file{std::string(name), std::ios::binary};
    char previous = '\0';
    char byte = '\0';
    while (file.get(byte) && byte != kEndOfFileByte) {
        if (byte == '\n' && previous != '\r') return true;
        previous = byte;
    }
    return false;
}

}  // namespace

void note_file(values::RunError& error, std::string_view name, values::FileAction action) {
    if (name.empty() || error.cause.file) return;
    values::FileCause file;
    file.name = name;
    file.directory = current_directory();
    file.action = action;
    if (action == values::FileAction::Read) file.bare_line_feeds = has_bare_line_feeds(name);
    error.cause.file = std::move(file);
}

}  // namespace files
