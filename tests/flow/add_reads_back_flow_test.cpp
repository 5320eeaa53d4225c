// An entry added goes only where the next start reads it: over a file whose
// data does not end at a record boundary, the Add either reads back at the
// next start or is refused in the fatal-error handler with the file as it
// was, never shown and then lost. And the 13-entry limit is the file's own,
// counted under the lock when the entry is appended.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/program_run.hpp"

namespace {

using testing_support::ProgramRun;
using testing_support::record;
using testing_support::WorkingDirectory;

constexpr const char* kFatal = "ERROR: Fatal Error, exiting program";

struct Case {
    const char* what;
    std::string before;
    // Empty: the Add reads back; else what the note tells about the byte.
    std::string refusal;
};

TEST(AddReadsBack, OrIsRefusedOverDataThatDoesNotEndAtARecord) {
    const std::string ann = record("Ann", "555-1", "Four");
    const std::string junk(200, 'x');
    const Case cases[] = {
        {"a 0x1A before the last 128 bytes", ann + "\x1A" + junk + "\r\n",
         "the byte 0x1A at offset 22 ends the data the program reads, so an entry added after it "
         "would never be listed: cut the file there, which keeps every entry the program lists "
         "(truncate -s 22 DIALDIR.DIR)"},
        {"a quote never closed", ann + "\"Bo\" \"555-2\" \"Ten\r\n",
         "the item at offset 35 opens a double quote that is never closed, so an entry added "
         "after it would be read as part of it: close the quote at the end of that line in a "
         "text editor"},
        {"LF alone after the last record", "\"Ann\" \"555-1\" \"Four\"\n",
         "its lines end in LF alone: line ends must be CR LF; this mends them: sed -i "
         "'s/\\r*$/\\r/' DIALDIR.DIR"},
        {"junk behind a 0x1A in the last 128 bytes", ann + "\x1A" + std::string(30, 'y') + "\r\n  ",
         "the bytes after the 0x1A at offset 22 would be read after the new entry, and they do "
         "not read as entries: cut the file there, which keeps every entry the program lists "
         "(truncate -s 22 DIALDIR.DIR)"},
        {"a last line without CR LF", "\"Ann\" \"555-1\" \"Four\"", ""},
        {"a last item ended by a comma", "\"Ann\",\"555-1\",\"Four\",", ""},
        {"unquoted items, the last ended by a comma", "Ann,555-1,Four,", ""},
        {"a 0x1A in the last 128 bytes", ann + "\x1A" + "old", ""},
        {"a 0x1A at the end", ann + "\x1A", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun add;
        WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
        WorkingDirectory::write_file("DIALDIR.DIR", c.before);
        add.terminal.add_keys("a\rCy\r555-3\r\rq\r");
        add.run();
        if (!c.refusal.empty()) {
            EXPECT_THAT(add.row(22), testing::HasSubstr(kFatal));
            EXPECT_EQ(WorkingDirectory::read_file("DIALDIR.DIR"), c.before) << "nothing appended";
            EXPECT_EQ(add.notes.str(), "tonequil: did not add the entry to DIALDIR.DIR in " +
                                           add.directory.path().string() +
                                           ", as the next start would not read it back: "
                                           "Path/File access error (error 75)\ntonequil: " +
                                           c.refusal + "\n");
            continue;
        }
        EXPECT_THAT(add.row(22), testing::Not(testing::HasSubstr(kFatal)));
        EXPECT_THAT(add.row(8), testing::StartsWith(" \u2502  2  Cy "));
        // The next start lists it where it was shown (in a directory of its
        // own, with the same files).
        const std::string after = WorkingDirectory::read_file("DIALDIR.DIR");
        ProgramRun next;
        WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
        WorkingDirectory::write_file("DIALDIR.DIR", after);
        next.terminal.add_keys("q\r");
        next.run();
        EXPECT_EQ(next.row(8), add.row(8));
        EXPECT_EQ(next.notes.str(), "");
    }
}

// Another copy fills the directory while this one asks for the entry: the
// Add is refused as a full directory always is (no word, back at the
// command prompt), nothing is appended, and the next Add is refused at once.
TEST(AddReadsBack, TheLimitIsCountedUnderTheLock) {
    ProgramRun program;
    WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
    WorkingDirectory::write_file("DIALDIR.DIR", record("Ann", "555-1", "Four"));
    std::string thirteen;
    for (int n = 1; n <= 13; ++n) thirteen += record("E" + std::to_string(n), "555", "Default");
    const std::string keys = "a\rCy\r555-3\r\ra\rq\r";
    const std::size_t delay_enter = keys.find("\r\ra");
    program.terminal.before_key = [&](std::size_t keys_read) {
        if (keys_read == delay_enter + 1) WorkingDirectory::write_file("DIALDIR.DIR", thirteen);
    };
    program.terminal.add_keys(keys);
    program.run();
    EXPECT_EQ(WorkingDirectory::read_file("DIALDIR.DIR"), thirteen);
    EXPECT_EQ(program.notes.str(), "");
    EXPECT_THAT(program.row(8), testing::Not(testing::HasSubstr("Cy")));
    EXPECT_THAT(program.row(22), testing::Not(testing::HasSubstr(kFatal)));
}

}  // namespace
