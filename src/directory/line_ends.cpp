/*
 * Goes through the directory's data a second time, byte by byte, for a LF that parts records
 * without a CR, and words the note about it. DirectoryAtStart::read asks for this scan only when
 * its count succeeded and met a bare LF.
 */
#include "directory/line_ends.hpp"

#include "directory/directory.hpp"
#include "directory/file_hints.hpp"
#include "files/character_source.hpp"
#include "files/text_bytes.hpp"
#include "values/run_error.hpp"

namespace files {

bool has_bare_line_feed_between_records(Handle fd, FileOffset data_end) {
    CharacterSource source = CharacterSource::from_start(fd, data_end);
    bool quoted = false;
    // Zero is no CR, so a LF as the very first byte counts as bare.
    std::uint8_t before = 0;
    try {
        while (const std::optional<std::uint8_t> byte = source.take()) {
            // Fields have no escapes, so every double quote simply switches between inside and
            // outside.
            if (*byte == values::kDoubleQuote) quoted = !quoted;
            if (*byte == values::kLineFeed && before != values::kCarriageReturn && !quoted)
                return true;
            before = *byte;
        }
    } catch (const values::RunError&) {
        // The file has been read once already; this second look only
        // adds a note when it can.
    }
    return false;
}

std::vector<std::string> line_end_note(const std::string& directory, int entries_listed) {
    const std::string entries =
        std::to_string(entries_listed) + (entries_listed == 1 ? " whole entry" : " whole entries");
    return {std::string(kDirectoryFileName) + " in " + directory +
                " has lines that end in LF alone, which the program does not take as line "
                "ends: " +
                entries + " listed",
            bare_line_feed_hint(kDirectoryFileName)};
}

}  // namespace files
