/*
 * Turns a run-time error into advice for the user. hint_for chooses the rules by file name; these
 * test the facts noted in the error's file cause in a fixed order, the first match winning, and
 * return an empty string when none applies. An empty answer falls through to failure_hint, which
 * goes by the kind of failure instead.
 */
#include "directory/file_hints.hpp"

#include "directory/configuration.hpp"
#include "directory/directory.hpp"
#include "files/failure_table.hpp"

namespace files {

using values::DataEnd;
using values::ErrorNumber;
using values::FileCause;

namespace {

constexpr const char* kDirectoryFormat =
    "each entry is one line, \"name\" \"pager number\" \"delay\" ending in CR LF; mend the file "
    "in a text editor";

std::string configuration_hint(const values::RunError& error, const FileCause& file) {
    if (error.cause.file_failure == values::FileFailure::Missing) {
        return "it holds your own phone number and the COM port; this writes one: "
               "printf '\"5551234\",\"COM1\"\\r\\n' > " +
               file.name;
    }
    // Tested before the past-the-end case: lines ending in LF alone can run the two values
    // together, so the same file may also come up one item short, and the line ends are then the
    // cause to mend.
    if (file.bare_line_feeds) {
        return "its lines end in LF alone: line ends must be CR LF (this mends them: " +
               line_end_mending(file.name) +
               "), or the two values on one line with a comma between";
    }
    if (error.number == ErrorNumber::InputPastEndOfFile) {
        return "it must hold your own phone number and the COM port, each on a line ending in CR "
               "LF, or both on one line with a comma between";
    }
    return {};
}

// The offset doubles as the size given to truncate: with offset 60, bytes 0 to 59 stay and the
// 0x1A at 60 goes with everything behind it.
std::string data_end_hint(const FileCause& file) {
    const std::string offset = std::to_string(file.data_end_offset);
    switch (file.data_end) {
        case DataEnd::EndOfFileByte:
            return "the byte 0x1A at offset " + offset +
                   " ends the data the program reads, so an entry added after it would never be "
                   "listed: cut the file there, which keeps every entry the program lists "
                   "(truncate -s " +
                   offset + " " + file.name + ")";
        case DataEnd::OpenQuote:
            return "the item at offset " + offset +
                   " opens a double quote that is never closed, so an entry added after it would "
                   "be read as part of it: close the quote at the end of that line in a text "
                   "editor";
        case DataEnd::BytesAfterEndOfFileByte:
            return "the bytes after the 0x1A at offset " + offset +
                   " would be read after the new entry, and they do not read as entries: cut the "
                   "file there, which keeps every entry the program lists (truncate -s " +
                   offset + " " + file.name + ")";
        // Neither value points at one byte to mend, so both leave the switch for the general
        // sentence below.
        case DataEnd::Unreadable:
        case DataEnd::Reaches:
            break;
    }
    return std::string("an entry added at its end would not read back as an entry of its own: ") +
           kDirectoryFormat;
}

std::string directory_hint(const values::RunError& error, const FileCause& file) {
    // This must come first: read_entries sets the flag only on an InputPastEndOfFile error, which
    // the last test here would also match, giving advice on the format instead.
    if (file.changed_since_counted) {
        return file.name +
               " holds fewer entries than when the program counted them: another program (a "
               "second tonequil deleting all entries, perhaps) changed it meanwhile; start the "
               "program again";
    }
    if (file.bare_line_feeds) return bare_line_feed_hint(file.name);
    if (file.data_end != DataEnd::Reaches) return data_end_hint(file);
    // short_entry counts from 1. One lone item gives a count of 1/3, which rounds to 0 entries, so
    // short_directory sets it to 0 + 1.
    if (file.short_entry > 0 || error.number == ErrorNumber::InputPastEndOfFile)
        return kDirectoryFormat;
    return {};
}

}  // namespace

// sed matches each line without its LF and puts that back afterwards, so a line already ending in
// CR LF comes out unchanged and the command can be run twice.
std::string line_end_mending(const std::string& name) {
    // Any CRs already before a LF are taken up in the one put there.
    return "sed -i 's/\\r*$/\\r/' " + name;
}

std::string bare_line_feed_hint(const std::string& name) {
    return "its lines end in LF alone: line ends must be CR LF; this mends them: " +
           line_end_mending(name);
}

std::string hint_for(const values::RunError& error) {
    if (!error.cause.file) return {};
    const FileCause& file = *error.cause.file;
    std::string hint;
    if (file.name == kConfigurationFileName) hint = configuration_hint(error, file);
    if (file.name == kDirectoryFileName) hint = directory_hint(error, file);
    if (!hint.empty()) return hint;
    // The program creates DIALDIR.DIR when it is missing; every other file
    // it reads, the user writes.
    const FileRole role =
        file.name == kDirectoryFileName ? FileRole::KeptByTheProgram : FileRole::WrittenByTheUser;
    return failure_hint(error.cause, role);
}

}  // namespace files
