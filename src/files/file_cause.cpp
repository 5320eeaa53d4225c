#include "files/file_cause.hpp"

#include <string>

#include "files/character_source.hpp"
#include "files/file_system.hpp"

namespace files {
namespace {

// Enough to see how the lines of any file the program writes end.
constexpr FileOffset kLineEndsLookedAt = 64 * 1024;

bool has_bare_line_feeds(Handle fd) {
    CharacterSource source = CharacterSource::from_start(fd, kLineEndsLookedAt);
    try {
        while (source.take()) {
            if (source.bare_line_feed_seen()) return true;
        }
    } catch (const values::RunError&) {
        // The failure being reported is the one met by the program's own
        // read; this look only adds a hint when it can.
    }
    return false;
}

}  // namespace

std::string current_directory() {
    return file_system().current_directory();
}

void note_file(values::RunError& error, std::string_view name, values::FileAction action) {
    if (name.empty() || (error.cause.file && !error.cause.file->name.empty())) return;
    values::FileCause file;
    if (error.cause.file) {
        file = std::move(*error.cause.file);
    } else {
        file.action = action;
    }
    file.name = name;
    file.directory = current_directory();
    error.cause.file = std::move(file);
}

void note_line_ends(values::RunError& error, Handle fd, bool seen) {
    if (error.cause.file) error.cause.file->bare_line_feeds = seen || has_bare_line_feeds(fd);
}

}  // namespace files
