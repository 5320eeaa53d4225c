// The sequential text files on small byte fixtures: reading items, the
// end-of-file test, appending after the 0x1A look-back, the run-time errors,
// and a failed append bringing the file back to what it held.
#include "files/text_files.hpp"
#include "files/transfer_buffer.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "support/nobody.hpp"
#include "unit/file_fixture.hpp"
#include "values/run_error.hpp"

namespace {

using files::FileTable;
using testing_support::error_raised;
using testing_support::error_status;
using testing_support::exit_status_in_child;
using values::ErrorNumber;

// Drives a FileTable over small byte files in a temporary directory and compares the items read,
// the bytes left on disk or the error raised with what a table row expects. A file is opened under
// a number, used through that number and closed, which frees the number for the next open. Reading
// tables go through items_of; append tests look at the file after close, because written lines can
// wait in a buffer until then. Where a row's action may leave a file open, the row gets a
// FileTable of its own. Steps that give up privileges or limit the file size run in a child
// process, so the test process keeps its own.
class TextFilesTest : public testing_support::InTemporaryDirectory {
  protected:
    // Every item the file holds, read until the end-of-file test is true.
    std::vector<std::string> items_of(const std::string& bytes) {
        // The file is written anew on each call, so a table can pass one row after another through
        // the same name and the same number.
        write_file("ITEMS", bytes);
        files.open_for_reading("ITEMS", 1);
        // The end-of-file test has to come before each read, because read_item raises
        // InputPastEndOfFile when no item is left. Bytes that end in bare spaces do not suit this
        // loop: the test is still false at the first space, and the read then raises.
        std::vector<std::string> items;
        while (!files.at_end(1)) items.push_back(files.read_item(1));
        // Without the close, the next call would raise FileAlreadyOpen for number 1.
        files.close(1);
        return items;
    }

    // GoogleTest builds a new fixture object for each test, so a test starts with every number
    // free.
    FileTable files;
};

// Two stages show in these rows. Collecting decides where an item ends: at the closing quote if it
// starts with a quote, otherwise at a comma, a CR or the end of the data. The value rule then
// trims what an unquoted item collected.
TEST_F(TextFilesTest, ReadsItemsByTheItemRules) {
    struct Case {
        const char* what;
        // A literal is split after \x1A where a hex digit follows, because a hex escape takes in
        // all the hex digits after it: \x1Adef would be read as one escape.
        std::string bytes;
        std::vector<std::string> items;
    };
    // A NUL written inside a literal would end the conversion to std::string there, so it is
    // joined on as a string of length 1.
    const std::string nul(1, '\0');
    // The LF rows are the least obvious. In a LF LF CR LF b, the LFs and the one CR after them
    // vanish and the item goes on, giving "ab"; in a LF CR CR b the second CR ends the item,
    // giving "a" and "b". After the quoted item "a", a LF starts an unquoted item that collects
    // everything to the end of the data; the value rule then drops the LF, finds a quote and keeps
    // only b, so c and d are never returned.
    const Case cases[] = {
        {"empty file", "", {}},
        {"0x1A first ends the data", "\x1A\"a\" \"b\"\r\n", {}},
        {"0x1A after a record", "\"a\"\r\n\x1A\"b\"\r\n", {"a"}},
        {"0x1A inside an unquoted item",
         "abc\x1A"
         "def\r\n",
         {"abc"}},
        {"record of three quoted items",
         "\"Ann Lee\" \"555 1234\" \"Four\"\r\n",
         {"Ann Lee", "555 1234", "Four"}},
        {"two records",
         "\"A\" \"1\" \"Default\"\r\n\"B\" \"2\" \"Ten\"\r\n",
         {"A", "1", "Default", "B", "2", "Ten"}},
        {"comma inside quotes", "\"Lee, Ann\" \"1\"\r\n", {"Lee, Ann", "1"}},
        {"unquoted comma ends the item", "Lee, Ann\r\n", {"Lee", "Ann"}},
        {"comma after a quoted item is used up", "\"a\" , \"b\"\r\n", {"a", "b"}},
        {"empty items between commas", "a,,b\r\n", {"a", "", "b"}},
        {"double quote inside a quoted item shifts the rest",
         "\"ab\"cd\" \"x\"\r\n\"y\"\r\n",
         {"ab", "cd\" \"x\"", "y"}},
        {"unclosed quote runs to the end", "\"abc\r\ndef, g", {"abc\r\ndef, g"}},
        {"blank line is one empty item", "\r\n\"x\"\r\n", {"", "x"}},
        {"line of spaces is one empty item", "    \r\n", {""}},
        {"trailing spaces of an unquoted item dropped", "abc   ,def  \r\n", {"abc", "def"}},
        {"spaces inside quotes kept", "\"  x  \"\r\n", {"  x  "}},
        {"spaces after the closing quote skipped", "\"a\"   \r\n\"b\"", {"a", "b"}},
        {"leading tab collected, dropped by the value rule", "\tabc\r\n", {"abc"}},
        {"trailing tab kept", "abc\t\r\n", {"abc\t"}},
        {"NUL bytes dropped", "a" + nul + "b,\"c" + nul + "d\"\r\n", {"ab", "cd"}},
        {"CR and LF inside quotes collected", "\"a\r\nb\"\r\n", {"a\r\nb"}},
        {"item without a line end at the end", "\"a\" \"b\"", {"a", "b"}},
        {"unquoted item at the end", "abc", {"abc"}},
        {"LF-only lines join an unquoted item", "555-1234\nCOM1\n", {"555-1234COM1"}},
        {"LFs and one CR after them dropped", "a\n\n\r\nb\r\n", {"ab"}},
        {"a second CR after the LFs ends the item", "a\n\r\rb\r\n", {"a", "b"}},
        {"LF after a quoted item starts an unquoted one", "\"a\"\n\"b\" \"c\"\n\"d\"", {"a", "b"}},
        {"CR alone ends an unquoted item", "a\rb\r", {"a", "b"}},
        {"CR alone after a quoted item", "\"a\"\r\"b\"\r", {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(items_of(c.bytes), c.items);
    }
}

// The same item rules must hold when an item does not fit in one block, so the lengths here are
// chosen against the 512-byte block rather than for their content.
TEST_F(TextFilesTest, ItemsCrossTheTransferBuffer) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> items;
    };
    // With its opening quote this text takes 1501 bytes, so it reaches into a third block of 512.
    const std::string long_text(1500, 'x');
    // The closing quote is byte 512: the byte looked at after it is the
    // first of the next block and is pushed back there.
    const std::string block_item(510, 'y');
    // Items longer than the buffer are counted, then taken again from
    // their start: the value rule still sees the whole of them.
    const std::string nul(1, '\0');
    // In the row with the tab, the tab makes the item an unquoted one, so 1507 bytes are collected
    // up to the comma: tab, quote, 1500 x, quote and "tail". The value rule drops the tab, takes
    // the text between the quotes and discards "tail". In the row with trailing spaces, 2100 bytes
    // come before the comma and 600 of them must go, although they lie in later blocks than the
    // start of the item.
    const Case cases[] = {
        {"an item longer than the buffer", "\"" + long_text + "\"\r\n\"z\"", {long_text, "z"}},
        {"push-back at the start of a block", "\"" + block_item + "\"\"b\"", {block_item, "b"}},
        {"long unquoted item loses its trailing spaces",
         long_text + std::string(600, ' ') + ",b\r\n",
         {long_text, "b"}},
        {"long item after a tab is quoted by the value rule",
         "\t\"" + long_text + "\"tail,b\r\n",
         {long_text, "b"}},
        {"long unquoted item joins LF-only lines and drops NULs",
         long_text + "\n" + nul + long_text + "\r\nb",
         {long_text + long_text, "b"}},
        {"long open quote runs to the 0x1A", "\"" + long_text + "\x1A\"b\"", {long_text}},
        {"long items one after another",
         "\"" + long_text + "\" \"" + block_item + "\"\r\n" + long_text,
         {long_text, block_item, long_text}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(items_of(c.bytes), c.items);
    }
}

// A false answer does not promise that an item follows: a lone space gives false, yet a read there
// meets only the end of the data.
TEST_F(TextFilesTest, EndOfFileTestLooksAtTheNextByteOnly) {
    struct Case {
        const char* what;
        std::string bytes;
        bool at_end;
    };
    const Case cases[] = {
        {"empty file", "", true},
        {"0x1A first",
         "\x1A"
         "abc",
         true},
        {"a space", " ", false},
        {"a lone line end", "\r\n", false},
        {"a LF", "\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("F", c.bytes);
        files.open_for_reading("F", 1);
        EXPECT_EQ(files.at_end(1), c.at_end);
        // Asking twice shows that the byte looked at stays in place for the next read.
        EXPECT_EQ(files.at_end(1), c.at_end) << "the test consumes nothing";
        files.close(1);
    }
}

// Spaces before an item are skipped, so a file can have bytes left and still no item. After "a"
// and its line end, the three spaces are used up by the failing read.
TEST_F(TextFilesTest, ReadingPastTheEndIsAnError) {
    struct Case {
        const char* what;
        std::string bytes;
        int items_before;
    };
    const Case cases[] = {
        {"empty file", "", 0},
        {"spaces after the last line end", "\"a\"\r\n   ", 1},
        {"0x1A after the spaces", "\"a\"\r\n  \x1A\"b\"", 1},
        {"the end met once stays", "abc", 1},
    };
    // The error must leave the file open and at its end: at_end still answers afterwards instead
    // of raising BadFileNameOrNumber, and the number has to be closed as usual.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("F", c.bytes);
        files.open_for_reading("F", 1);
        for (int i = 0; i < c.items_before; ++i) files.read_item(1);
        EXPECT_EQ(error_raised([&] { files.read_item(1); }), ErrorNumber::InputPastEndOfFile);
        EXPECT_TRUE(files.at_end(1));
        files.close(1);
    }
}

// Only one item is read before the close, so a position or buffered bytes kept from the first open
// would show up as "b" in the second.
TEST_F(TextFilesTest, ASecondOpenReadsFromTheStartAgain) {
    write_file("F", "\"a\" \"b\"\r\n");
    files.open_for_reading("F", 1);
    EXPECT_EQ(files.read_item(1), "a");
    files.close(1);
    files.open_for_reading("F", 1);
    EXPECT_EQ(files.read_item(1), "a");
    EXPECT_EQ(files.read_item(1), "b");
    files.close(1);
}

// Appending starts at the first 0x1A found in the last 128 bytes, or at the end of the file if
// there is none there. If the byte before that place is neither CR nor LF, a line end goes out
// before the first line, but only once a line is written.
TEST_F(TextFilesTest, AppendsAfterTheEndOfFileLookBack) {
    struct Case {
        const char* what;
        std::optional<std::string> before;  // nothing: no such file
        std::vector<std::string> lines;
        std::string after;
    };
    const std::string filler(200, 'f');
    // Together with one 0x1A this makes 128 bytes, the edge of the look-back; one more byte in
    // between puts the 0x1A out of its reach.
    const std::string tail127(127, 't');
    // Writing overwrites in place and does not cut the file. With x CR LF 0x1A 123456789, the four
    // bytes of "ab" and its line end cover the 0x1A and 123, so 456789 stays behind them. In the
    // 128-byte row the data before the 0x1A is an unfinished line, so CR LF, y, CR LF cover the
    // 0x1A and four of the t bytes, and 123 of them remain.
    const Case cases[] = {
        {"missing file is created empty", std::nullopt, {}, ""},
        {"missing file with a line", std::nullopt, {"abc"}, "abc\r\n"},
        {"existing file left unchanged", "\"a\"\r\n", {}, "\"a\"\r\n"},
        {"line after the last line", "x\r\n", {"y"}, "x\r\ny\r\n"},
        {"two lines", "", {"a", "b"}, "a\r\nb\r\n"},
        {"a final 0x1A is replaced", "x\r\n\x1A", {"y"}, "x\r\ny\r\n"},
        {"0x1A with bytes after it: never shortened",
         "x\r\n\x1A"
         "123456789",
         {"ab"},
         "x\r\nab\r\n456789"},
        {"the first of several 0x1A",
         "a\x1A"
         "b\x1A",
         {"z"},
         "a\r\nz\r\n"},
        {"0x1A earlier than the last 128 bytes stays",
         "\x1A" + filler,
         {"y"},
         "\x1A" + filler + "\r\ny\r\n"},
        {"0x1A exactly 128 bytes before the end",
         "a\x1A" + tail127,
         {"y"},
         "a\r\ny\r\n" + tail127.substr(4)},
        {"0x1A 129 bytes before the end",
         "\x1A"
         "a" +
             tail127,
         {"y"},
         "\x1A"
         "a" +
             tail127 + "\r\ny\r\n"},
        {"a last line without a line end gets one first",
         "A,1,Four",
         {"y", "z"},
         "A,1,Four\r\ny\r\nz\r\n"},
        {"and keeps it without one when nothing is written", "A,1,Four", {}, "A,1,Four"},
        {"a CR alone ends the last line", "x\r", {"y"}, "x\ry\r\n"},
        {"so does a LF", "x\n", {"y"}, "x\ny\r\n"},
        {"no line end before the 0x1A", "\"a\"\x1A", {"y"}, "\"a\"\r\ny\r\n"},
        {"control bytes and 0x1A written unchanged",
         "",
         {std::string("a\x1A\x01\x07\tb")},
         std::string("a\x1A\x01\x07\tb\r\n")},
        {"a line longer than the buffer",
         "",
         {filler + filler + filler + filler + filler + filler},
         filler + filler + filler + filler + filler + filler + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink("D");
        // The file was removed just before, so a row without earlier bytes really starts with no
        // file.
        if (c.before) write_file("D", *c.before);
        files.open_for_appending("D", 1);
        for (const std::string& line : c.lines) files.write_line(1, line);
        files.close(1);
        // Opening for append creates a missing file even when no line is written. The check is an
        // ASSERT so that the bytes are not asked of a file that is not there.
        ASSERT_TRUE(file_exists("D"));
        EXPECT_EQ(file_bytes("D"), c.after);
    }
}

// The five bytes of the new record start at the first 0x1A and cover all three. One left behind
// the record would do no harm to it, but one left in front would end the data before "b" is
// reached.
TEST_F(TextFilesTest, AppendedLineOverA0x1AReadsBack) {
    write_file("D", "\"a\"\r\n\x1A\x1A\x1A");
    files.open_for_appending("D", 1);
    files.write_line(1, "\"b\"");
    files.close(1);
    EXPECT_EQ(items_of(file_bytes("D")), (std::vector<std::string>{"a", "b"}));
}

// A reader of the file sees appended lines late: a line can be accepted by write_line and still be
// missing from the disk until a block fills or the file is closed.
TEST_F(TextFilesTest, WrittenBytesReachTheFileInBlocksAndAtClose) {
    write_file("D", "");
    files.open_for_appending("D", 1);
    files.write_line(1, "short");
    EXPECT_EQ(file_bytes("D"), "") << "gathered in the buffer";
    files.write_line(1, std::string(1100, 'x'));
    // By now 7 + 1102 = 1109 bytes have been handed over, but only the full block is on disk; the
    // rest waits for the close.
    EXPECT_EQ(file_bytes("D").size(), files::kAppendBufferSize) << "one block written out";
    files.close(1);
    EXPECT_EQ(file_bytes("D"), "short\r\n" + std::string(1100, 'x') + "\r\n");
}

// Valid numbers run from 1 to 255, and a number outside that range gives the same error as a free
// one. The two reading calls differ on a file opened for appending: at_end raises BadFileMode,
// while read_item raises InputPastEndOfFile.
TEST_F(TextFilesTest, FileNumbersAndModesAreChecked) {
    struct Case {
        const char* what;
        std::function<void(FileTable&)> action;
        ErrorNumber error;
    };
    const Case cases[] = {
        {"open number 0", [](FileTable& f) { f.open_for_reading("PLAIN", 0); },
         ErrorNumber::BadFileNameOrNumber},
        {"open number 256", [](FileTable& f) { f.open_for_appending("PLAIN", 256); },
         ErrorNumber::BadFileNameOrNumber},
        {"open a number in use",
         [](FileTable& f) {
             // The first open must succeed for the row to mean anything; the error comes from the
             // second, which asks for another file under the same number.
             f.open_for_reading("PLAIN", 1);
             f.open_for_appending("OTHER", 1);
         },
         ErrorNumber::FileAlreadyOpen},
        {"end-of-file test on a free number", [](FileTable& f) { f.at_end(1); },
         ErrorNumber::BadFileNameOrNumber},
        {"end-of-file test above 255", [](FileTable& f) { f.at_end(300); },
         ErrorNumber::BadFileNameOrNumber},
        {"read item on a free number", [](FileTable& f) { f.read_item(2); },
         ErrorNumber::BadFileNameOrNumber},
        {"read item on number 256", [](FileTable& f) { f.read_item(256); },
         ErrorNumber::BadFileNameOrNumber},
        {"write line on a free number", [](FileTable& f) { f.write_line(1, "x"); },
         ErrorNumber::BadFileNameOrNumber},
        {"write line on number 0", [](FileTable& f) { f.write_line(0, "x"); },
         ErrorNumber::BadFileNameOrNumber},
        {"end-of-file test when appending",
         [](FileTable& f) {
             f.open_for_appending("PLAIN", 1);
             f.at_end(1);
         },
         ErrorNumber::BadFileMode},
        {"read item when appending",
         [](FileTable& f) {
             f.open_for_appending("PLAIN", 1);
             f.read_item(1);
         },
         ErrorNumber::InputPastEndOfFile},
        {"write line when reading",
         [](FileTable& f) {
             f.open_for_reading("PLAIN", 1);
             f.write_line(1, "x");
         },
         ErrorNumber::BadFileMode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("PLAIN", "\"a\"\r\n");
        // The table belongs to the row because several actions leave number 1 open when they
        // raise.
        FileTable table;
        EXPECT_EQ(error_raised([&] { c.action(table); }), c.error);
        table.close_all();
        // Opening for append and closing without a write must not touch the bytes, which is what
        // the rows that append to PLAIN rely on here.
        EXPECT_EQ(file_bytes("PLAIN"), "\"a\"\r\n");
    }
}

// A missing last name is FileNotFound, but a missing or non-directory part before it is
// PathNotFound: PLAIN/F fails because PLAIN is a file. For appending, a missing last name is no
// error, since the file is then created.
TEST_F(TextFilesTest, OperatingSystemFailuresBecomeTheirErrors) {
    struct Case {
        const char* what;
        std::function<void(FileTable&)> action;
        ErrorNumber error;
    };
    const Case cases[] = {
        {"read a missing file", [](FileTable& f) { f.open_for_reading("MISSING", 1); },
         ErrorNumber::FileNotFound},
        {"read in a missing directory", [](FileTable& f) { f.open_for_reading("NODIR/F", 1); },
         ErrorNumber::PathNotFound},
        {"append in a missing directory", [](FileTable& f) { f.open_for_appending("NODIR/F", 1); },
         ErrorNumber::PathNotFound},
        {"read under a plain file", [](FileTable& f) { f.open_for_reading("PLAIN/F", 1); },
         ErrorNumber::PathNotFound},
        {"append under a plain file", [](FileTable& f) { f.open_for_appending("PLAIN/F", 1); },
         ErrorNumber::PathNotFound},
        {"read a directory", [](FileTable& f) { f.open_for_reading("SUBDIR", 1); },
         ErrorNumber::PathFileAccessError},
        {"append to a directory", [](FileTable& f) { f.open_for_appending("SUBDIR", 1); },
         ErrorNumber::PathFileAccessError},
        {"delete a missing file", [](FileTable& f) { f.delete_file("MISSING"); },
         ErrorNumber::FileNotFound},
        {"delete in a missing directory", [](FileTable& f) { f.delete_file("NODIR/F"); },
         ErrorNumber::PathNotFound},
        {"delete a directory", [](FileTable& f) { f.delete_file("SUBDIR"); },
         ErrorNumber::PathFileAccessError},
        {"delete an open file",
         [](FileTable& f) {
             f.open_for_reading("PLAIN", 1);
             f.delete_file("PLAIN");
         },
         ErrorNumber::FileAlreadyOpen},
        {"delete an open file under another name",
         [](FileTable& f) {
             f.open_for_appending("PLAIN", 7);
             // A second hard link gives the open file another name, so comparing names would not
             // find it; the file itself has to be recognised. link() fails if the name exists,
             // hence the unlink before each row. A failed ASSERT leaves only this lambda, and the
             // row then fails for want of the expected error.
             ASSERT_EQ(::link("PLAIN", "LINKED"), 0);
             f.delete_file("LINKED");
         },
         ErrorNumber::FileAlreadyOpen},
    };
    // Made once for all rows, because a second mkdir would fail; the rows must therefore leave the
    // directory standing, which is checked after each.
    ASSERT_EQ(::mkdir("SUBDIR", 0755), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("PLAIN", "\"a\"\r\n");
        ::unlink("LINKED");
        FileTable table;
        EXPECT_EQ(error_raised([&] { c.action(table); }), c.error);
        table.close_all();
        EXPECT_EQ(file_bytes("PLAIN"), "\"a\"\r\n");
        EXPECT_TRUE(std::filesystem::is_directory("SUBDIR"));
    }
}

// A number must be taken only when the open succeeds; otherwise the second open would raise
// FileAlreadyOpen.
TEST_F(TextFilesTest, AFailedOpenLeavesTheNumberFree) {
    EXPECT_EQ(error_raised([&] { files.open_for_reading("MISSING", 1); }),
              ErrorNumber::FileNotFound);
    write_file("PLAIN", "x");
    files.open_for_reading("PLAIN", 1);
    EXPECT_EQ(files.read_item(1), "x");
    files.close(1);
}

// Close is the one call here that accepts numbers out of range or not open without an error.
// Number 255 is the highest valid one, and reopening it in the other mode shows that the first
// close freed it.
TEST_F(TextFilesTest, CloseIgnoresNumbersNotOpenAndFreesOpenOnes) {
    files.close(1);
    files.close(0);
    files.close(999);
    write_file("PLAIN", "x");
    files.open_for_reading("PLAIN", 255);
    files.close(255);
    files.open_for_appending("PLAIN", 255);
    files.close(255);
    EXPECT_EQ(error_raised([&] { files.at_end(255); }), ErrorNumber::BadFileNameOrNumber);
}

// Closing everything counts as a proper close for an append: the buffered line reaches the disk.
// The opens that follow would raise FileAlreadyOpen if either number were still taken.
TEST_F(TextFilesTest, CloseAllWritesOutAndFreesEveryNumber) {
    write_file("R", "x");
    files.open_for_reading("R", 1);
    files.open_for_appending("A", 2);
    files.write_line(2, "line");
    files.close_all();
    EXPECT_EQ(file_bytes("A"), "line\r\n");
    files.open_for_reading("R", 1);
    files.open_for_reading("A", 2);
    files.close_all();
}

TEST_F(TextFilesTest, DeleteRemovesTheFile) {
    write_file("D", "x");
    files.delete_file("D");
    EXPECT_FALSE(file_exists("D"));
    EXPECT_EQ(error_raised([&] { files.open_for_reading("D", 1); }), ErrorNumber::FileNotFound);
}

// Write protection means nothing to the superuser, so the steps run in a
// child that has given up its privileges.
TEST_F(TextFilesTest, AReadOnlyFileIsNeitherAppendedToNorDeleted) {
    const std::string before = "\"a\" \"b\" \"c\"\r\n";
    write_file("RO", before);
    ASSERT_EQ(::chmod("RO", 0444), 0);
    // Removing a name needs write permission on the directory, not on the file. With the directory
    // open to everyone, a plain unlink would succeed in the child, so the refusal has to come from
    // the file's own mode.
    ASSERT_EQ(::chmod(directory().c_str(), 0777), 0);
    struct Case {
        const char* what;
        std::function<void(FileTable&)> action;
        ErrorNumber error;
    };
    const Case cases[] = {
        {"append", [](FileTable& f) { f.open_for_appending("RO", 1); },
         ErrorNumber::PathFileAccessError},
        {"delete", [](FileTable& f) { f.delete_file("RO"); }, ErrorNumber::PathFileAccessError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The child answers through its exit status: 1 if it could not give up its privileges,
        // otherwise the number of the error raised. The parent keeps its privileges for the next
        // row and for reading the file afterwards.
        const int status = exit_status_in_child([&] {
            if (::geteuid() == 0 && !testing_support::become_nobody()) return 1;
            FileTable table;
            return error_status([&] { c.action(table); });
        });
        EXPECT_EQ(status, static_cast<int>(c.error));
        EXPECT_EQ(file_bytes("RO"), before);
    }
    EXPECT_EQ(items_of(before), (std::vector<std::string>{"a", "b", "c"})) << "still readable";
}

// The file-size limit makes the write fail part-way: the process must not
// die of SIGXFSZ but see the failure, as the program does.
TEST_F(TextFilesTest, AFailedAppendLeavesTheFileAsItWas) {
    struct Case {
        const char* what;
        std::string before;
        off_t room;  // bytes the file may grow by
        std::string line;
    };
    const std::string record = "\"Ann\" \"555\" \"Four\"\r\n";
    // In the close row the file holds 20 + 1 + 8 = 29 bytes and may reach 39. The line and its end
    // are 42 bytes and start at offset 20, so 19 fit before the limit stops the write; those cover
    // the 0x1A and the whole old tail. Undoing it means putting 9 bytes back and cutting the file
    // to 29.
    const Case cases[] = {
        {"fails while the buffer is written out",
         record + "\x1A"
                  "old tail",
         10, std::string(1100, 'x')},
        {"fails at close",
         record + "\x1A"
                  "old tail",
         10, std::string(40, 'x')},
        {"no room at all", record, 0, "\"Bo\" \"1\" \"Ten\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("D", c.before);
        const int status = exit_status_in_child([&] {
            // With the signal ignored, a write past the limit fails with EFBIG, which has to come
            // out as DiskFull.
            std::signal(SIGXFSZ, SIG_IGN);
            // The limit is never below the old size, so writing the old bytes back is still
            // possible under it.
            const rlim_t limit = static_cast<rlim_t>(c.before.size()) + c.room;
            const rlimit file_size{limit, limit};
            // Both the soft and the hard limit are lowered, which an unprivileged process cannot
            // take back; in the child this ends with the row.
            if (::setrlimit(RLIMIT_FSIZE, &file_size) != 0) return 1;
            FileTable table;
            // All three calls share one lambda because the error comes from write_line in one row
            // and from close in another.
            const int error = error_status([&] {
                table.open_for_appending("D", 1);
                table.write_line(1, c.line);
                table.close(1);
            });
            // The failed append has closed the file and freed its number.
            table.open_for_reading("D", 1);
            table.close(1);
            return error;
        });
        EXPECT_EQ(status, static_cast<int>(ErrorNumber::DiskFull));
        EXPECT_EQ(file_bytes("D"), c.before);
    }
}

// A device is no text file: /dev/full, which fails every write, is refused
// before anything is written (a full disk is a row of the fault table).
TEST_F(TextFilesTest, ADeviceIsRefusedBeforeAnyWrite) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    // The link puts the device under an ordinary name in the directory, so the refusal must depend
    // on what the name leads to. PathFileAccessError instead of DiskFull shows that no write was
    // tried.
    ASSERT_EQ(::symlink("/dev/full", "FULL"), 0);
    EXPECT_EQ(error_raised([&] { files.open_for_appending("FULL", 1); }),
              ErrorNumber::PathFileAccessError);
    write_file("PROBE", "");
    files.open_for_appending("PROBE", 1);  // the number is free again
    files.close(1);
}

// Destroying a FileTable is not a close: an append still open then is rolled back, whereas close
// and close_all keep it. Code that wants its lines kept must close before the table goes out of
// scope.
TEST_F(TextFilesTest, AnAppendNeverClosedIsUndone) {
    const std::string before =
        "\"a\"\r\n\x1A"
        "old";
    write_file("D", before);
    {
        FileTable table;
        table.open_for_appending("D", 1);
        table.write_line(1, std::string(1100, 'x'));
        // The block starts at offset 5, over the 0x1A and "old", and runs past the former 9 bytes.
        // Without this check the test could pass merely because everything was still in the
        // buffer.
        ASSERT_GT(file_bytes("D").size(), before.size()) << "a block was written out";
    }
    EXPECT_EQ(file_bytes("D"), before);
}

}  // namespace
