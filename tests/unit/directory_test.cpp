// The dialling directory file: counting its entries, the record format of
// an appended entry, loading and listing the entries, and the delay tables.
#include "directory/directory.hpp"
#include "commands/entry_rows.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "files/text_files.hpp"
#include "support/scripted_terminal.hpp"
#include "terminal/printer_echo.hpp"
#include "unit/file_fixture.hpp"
#include "values/run_error.hpp"

namespace {

using files::DirectoryEntry;
using files::FileTable;
using files::kDirectoryFileName;
using testing_support::error_raised;
using values::ErrorNumber;

// The expected bytes of a record, built here independently of append_entry. Nothing is escaped, so
// it suits only entries whose fields hold no double quote.
std::string record_of(const DirectoryEntry& entry) {
    return "\"" + entry.name + "\" \"" + entry.pager_number + "\" \"" + entry.delay_text + "\"\r\n";
}

std::string repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

// Members are protected rather than private because EntryListingTest derives from this fixture and
// works with the same file table.
class DirectoryFileTest : public testing_support::InTemporaryDirectory {
  protected:
    // File number 1 is free again: the operation closed what it opened.
    void expect_file_number_free() {
        // There is no EXPECT here: an error raised by the open or the close fails the test by
        // itself. Closing again leaves number 1 free for whatever the caller opens next, and PROBE
        // keeps the directory file itself untouched.
        write_file("PROBE", "");
        files.open_for_reading("PROBE", 1);
        files.close(1);
    }

    FileTable files;
};

// The count is the number of items divided by three, not the number of whole records, so an
// incomplete record shows up as a fraction. It is held at 13 from above.
TEST_F(DirectoryFileTest, CountsItemsInThrees) {
    struct Case {
        const char* what;
        std::string bytes;
        float count;
    };
    const std::string record = "\"Ann\" \"555\" \"Four\"\r\n";
    const std::string item = "\"x\"\r\n";
    // Twelve records and two items are 38 items, 38/3 or about 12.67, still under the limit; forty
    // items would be 13.33 and come out as 13. A 0x1A ends the file where it stands, so the record
    // behind it adds nothing.
    const Case cases[] = {
        {"empty file", "", 0.0F},
        {"0x1A first", "\x1A" + record, 0.0F},
        {"one item", item, 1.0F / 3.0F},
        {"two items", repeated(item, 2), 2.0F / 3.0F},
        {"one record", record, 1.0F},
        {"seven items", repeated(item, 7), 7.0F / 3.0F},
        {"eight items", repeated(item, 8), 8.0F / 3.0F},
        {"a blank line is an item", record + "\r\n", 4.0F / 3.0F},
        {"twelve records and two items", repeated(record, 12) + repeated(item, 2), 38.0F / 3.0F},
        {"thirteen records", repeated(record, 13), 13.0F},
        {"fourteen records", repeated(record, 14), 13.0F},
        {"forty items", repeated(item, 40), 13.0F},
        // Reading a 1001st item would fail on the trailing spaces.
        {"counting stops after 1000 items", repeated(item, 1000) + "   ", 13.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(kDirectoryFileName, c.bytes);
        // The comparison is exact. The expected values are single-precision quotients, so a count
        // built by adding a third for each item could differ in its last bits and fail here.
        EXPECT_EQ(files::DirectoryAtStart::read().entry_count(), c.count);
        expect_file_number_free();
    }
}

TEST_F(DirectoryFileTest, CountingFailuresCloseTheFile) {
    struct Case {
        const char* what;
        // No value means that the directory file is missing when the count starts.
        std::optional<std::string> bytes;
        ErrorNumber error;
    };
    // After three complete items the two spaces make the file look unfinished, so a fourth read is
    // tried and finds no item. The error must still leave the file closed.
    const Case cases[] = {
        {"spaces after the last line end", "\"a\" \"b\" \"c\"\r\n  ",
         ErrorNumber::InputPastEndOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(kDirectoryFileName);
        // The file left by the case before is already unlinked, so a case without bytes really
        // starts with no file.
        if (c.bytes) write_file(kDirectoryFileName, *c.bytes);
        EXPECT_EQ(error_raised([&] { files::DirectoryAtStart::read().entry_count(); }), c.error);
        expect_file_number_free();
    }
}

TEST_F(DirectoryFileTest, EnsureCreatesAMissingFileAndKeepsAnExistingOne) {
    // Called for its side effect alone: read() creates the file when it is missing. The new file
    // is empty, and the next read() counts it as 0 rather than failing.
    files::DirectoryAtStart::read();
    EXPECT_TRUE(file_exists(kDirectoryFileName));
    EXPECT_EQ(file_bytes(kDirectoryFileName), "");
    EXPECT_EQ(files::DirectoryAtStart::read().entry_count(), 0.0F);

    // The final 0x1A is part of what must survive. Reading leaves the mark in place; append_entry
    // is the operation that replaces it.
    const std::string existing = "\"a\" \"b\" \"c\"\r\n\x1A";
    write_file(kDirectoryFileName, existing);
    files::DirectoryAtStart::read();
    EXPECT_EQ(file_bytes(kDirectoryFileName), existing);
    expect_file_number_free();
}

TEST_F(DirectoryFileTest, AppendsOneRecordByteForByte) {
    struct Case {
        const char* what;
        DirectoryEntry entry;
        std::string line;
        // False means that the append must be refused with PathFileAccessError. `line` is then
        // empty, because a refused entry may not leave a partial record behind.
        bool reads_back;
    };
    const Case cases[] = {
        {"plain", {"Ann Lee", "555-1234", "Four"}, "\"Ann Lee\" \"555-1234\" \"Four\"\r\n", true},
        {"comma in the name",
         {"Lee, Ann", "1", "Default"},
         "\"Lee, Ann\" \"1\" \"Default\"\r\n",
         true},
        {"spaces at the edges kept",
         {" Bo ", "  2", "Ten "},
         "\" Bo \" \"  2\" \"Ten \"\r\n",
         true},
        {"empty fields", {"", "", ""}, "\"\" \"\" \"\"\r\n", true},
        {"control bytes unchanged", {"a\tb\x01", "9", "x"}, "\"a\tb\x01\" \"9\" \"x\"\r\n", true},
        // The line input never takes one; were it written, the record
        // would not read back as its entry, so it is refused.
        {"double quote not escaped", {"Al \"Big\" Lee", "1", "Five"}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from an empty file makes its whole contents equal to the one appended record,
        // so the byte comparison below also catches anything extra before or after it.
        write_file(kDirectoryFileName, "");
        EXPECT_EQ(error_raised([&] { files::append_entry(files, c.entry); }),
                  c.reads_back ? std::nullopt : std::optional(ErrorNumber::PathFileAccessError));
        EXPECT_EQ(file_bytes(kDirectoryFileName), c.line);
        expect_file_number_free();
        if (!c.reads_back) continue;
        // Number 1 can be used here because the check above has just closed it. Reading back shows
        // that the quotes keep commas and edge spaces inside their field, and at_end shows that
        // the final CR LF does not count as a further item.
        files.open_for_reading(kDirectoryFileName, 1);
        EXPECT_EQ(files.read_item(1), c.entry.name);
        EXPECT_EQ(files.read_item(1), c.entry.pager_number);
        EXPECT_EQ(files.read_item(1), c.entry.delay_text);
        EXPECT_TRUE(files.at_end(1));
        files.close(1);
    }
}

TEST_F(DirectoryFileTest, AppendReplacesAFinal0x1A) {
    const DirectoryEntry first{"A", "1", "Four"};
    const DirectoryEntry second{"B", "2", "Ten"};
    // Reading stops at a 0x1A, so a record written behind the mark would never be seen. The new
    // record has to start on the mark's own byte, which is why the expected file holds the two
    // records with nothing between them.
    write_file(kDirectoryFileName, record_of(first) + "\x1A");
    files::append_entry(files, second);
    EXPECT_EQ(file_bytes(kDirectoryFileName), record_of(first) + record_of(second));
}

// What was there reads as before, and the new entry reads as it was listed.
TEST_F(DirectoryFileTest, AnEntryAddedAfterALastLineWithoutItsLineEndReadsBack) {
    struct Case {
        const char* what;
        std::string before;
        std::vector<std::string> items_before;
    };
    const Case cases[] = {
        {"unquoted items", "A,1,Four", {"A", "1", "Four"}},
        {"a quoted record", "\"A\" \"1\" \"Four\"", {"A", "1", "Four"}},
        {"trailing spaces", "\"A\" \"1\" \"Four\"   ", {"A", "1", "Four"}},
        {"before a final 0x1A", "A,1,Four\x1A", {"A", "1", "Four"}},
        {"a name longer than the transfer buffer",
         "\"" + std::string(1500, 'n') + "\" \"1\" \"Four\"",
         {std::string(1500, 'n'), "1", "Four"}},
    };
    const DirectoryEntry added{"NewGuy", "5559999", "Default"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(kDirectoryFileName, c.before);
        files::append_entry(files, added);
        EXPECT_EQ(files::DirectoryAtStart::read().entry_count(), 2.0F);
        files.open_for_reading(kDirectoryFileName, 1);
        std::vector<std::string> items;
        while (!files.at_end(1)) items.push_back(files.read_item(1));
        files.close(1);
        std::vector<std::string> expected = c.items_before;
        expected.insert(expected.end(), {added.name, added.pager_number, added.delay_text});
        EXPECT_EQ(items, expected);
    }
}

TEST_F(DirectoryFileTest, AppendedEntriesCountUpToThirteen) {
    files::DirectoryAtStart::read();
    // Two rounds past the limit: the thirteenth append finds 12 entries and succeeds, the
    // fourteenth and fifteenth find 13 and are refused.
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        const files::AppendResult result =
            files::append_entry(files, {"Name " + std::to_string(n), "555", "Default"});
        EXPECT_EQ(result.appended, n <= 13);
        // The result carries the count from before the append, hence n - 1, while the fresh read
        // below gives the count after it. For n = 13 these are 12 and 13; for n = 14 both are 13.
        EXPECT_EQ(result.entry_count, static_cast<float>(std::min(n - 1, 13)));
        EXPECT_EQ(files::DirectoryAtStart::read().entry_count(),
                  static_cast<float>(std::min(n, 13)));
    }
}

TEST_F(DirectoryFileTest, DeleteRemovesTheFileAndMissesAMissingOne) {
    files::DirectoryAtStart::read();
    files::delete_directory_file(files);
    EXPECT_FALSE(file_exists(kDirectoryFileName));
    // The first delete has removed the file, so the second meets none. That is reported as an
    // error and not passed over as already done.
    EXPECT_EQ(error_raised([&] { files::delete_directory_file(files); }),
              ErrorNumber::FileNotFound);
}

TEST(RecordFormat, FieldsWithAQuoteNulOr0x1ADoNotFit) {
    struct Case {
        std::string field;
        bool fits;
    };
    // Line ends and tabs fit because the quotes around a field enclose them. The NUL case gives
    // its length, 3 + 1 + 4 = 8, since a string built from the bare literal would stop at the NUL
    // and pass as "nul".
    const Case cases[] = {
        {"", true},
        {"Ann Lee", true},
        {"Lee, Ann", true},
        {"  spaces  ", true},
        {"tab\there", true},
        {"CR\r\nLF", true},
        {"say \"hi\"", false},
        {"\"", false},
        {"end\x1A", false},
        {std::string("nul\0here", 8), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(files::fits_record_format(c.field), c.fits);
    }
}

TEST(DelayTables, DelayTextFromInput) {
    struct Case {
        std::string typed;
        std::string delay_text;
    };
    // Only the exact digits 4 to 10 are translated, and both 6 and an empty input become Default,
    // not Six. Anything else is kept as typed, so "04" and "6 " with its space do not count as
    // numbers of the table.
    const Case cases[] = {
        {"4", "Four"}, {"5", "Five"},    {"6", "Default"}, {"7", "Seven"}, {"8", "Eight"},
        {"9", "Nine"}, {"10", "Ten"},    {"", "Default"},  {"3", "3"},     {"11", "11"},
        {"04", "04"},  {"four", "four"}, {"Four", "Four"}, {"6 ", "6 "},   {"Six", "Six"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(files::delay_text_from_input(c.typed), c.delay_text);
    }
}

TEST(DelayTables, DelayDigitsFromDelayText) {
    struct Case {
        std::string delay_text;
        std::string digits;
    };
    // Not a strict inverse of the table above: Six and Default both give 6, which would turn back
    // into Default. Matching is exact in case and spaces, and an empty text stays empty here
    // although an empty input becomes Default there.
    const Case cases[] = {
        {"Four", "4"},          {"Five", "5"}, {"Six", "6"},     {"Seven", "7"},   {"Eight", "8"},
        {"Nine", "9"},          {"Ten", "10"}, {"Default", "6"}, {"11", "11"},     {"four", "four"},
        {"DEFAULT", "DEFAULT"}, {"", ""},      {"4", "4"},       {"Ten ", "Ten "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay_text);
        EXPECT_EQ(files::delay_digits_from_delay_text(c.delay_text), c.digits);
    }
}

// Listing writes into the screen model through a console on a scripted
// terminal.
class EntryListingTest : public DirectoryFileTest {
  protected:
    // What a listed row holds: the number at column 4 as print number
    // writes it, then the fields at columns 8, 27 and 45.
    static std::string listed_row(const std::string& number, const DirectoryEntry& entry) {
        // Starts as a full row of 80 blanks so that each field can be laid over it by column, in
        // the order the listing writes them: a later field covers the end of an earlier one that
        // is too long.
        std::string row(80, ' ');
        const auto place = [&](std::size_t column, const std::string& text) {
            // Columns count from 1 and string offsets from 0.
            row.replace(column - 1, text.size(), text);
        };
        // The blank before the number is the place of its sign, so a one-digit number itself
        // stands in column 5.
        place(4, " " + number + " ");
        place(8, entry.name);
        place(27, entry.pager_number);
        place(45, entry.delay_text);
        // Trailing blanks are cut to match row_text, which gives an empty string for a blank row.
        return row.substr(0, row.find_last_not_of(' ') + 1);
    }

    std::string row(int r) const { return console.screen().row_text(r); }

    testing_support::ScriptedTerminal terminal;
    terminal::PrinterEcho printer{"/nonexistent/printer"};
    console::Console console{terminal, printer};
    files::EntryLists lists;
};

TEST_F(EntryListingTest, ListsEachEntryOnItsRow) {
    const std::vector<DirectoryEntry> entries = {
        {"Ann Lee", "555-1234", "Four"},
        {"Bo", "1", "Default"},
        {"Lee, Cy", "22 33", "Ten"},
    };
    std::string bytes;
    for (const auto& entry : entries) bytes += record_of(entry);
    write_file(kDirectoryFileName, bytes);
    // A cursor far from the list shows that the listing finds its own rows, starting at row 7,
    // wherever the cursor was.
    console.position_cursor(2, 30);

    commands::load_and_list_entries(files, console, 3.0F, lists);

    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        // Three countings meet here: `entries` starts at 0, the lists start at 1, and entry i is
        // shown on row i + 6.
        const DirectoryEntry& entry = entries[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(row(i + 6), listed_row(std::to_string(i), entry));
        // Column 5 and not 4, since the number's leading blank takes column 4. The number has an
        // attribute of its own, and the three fields share another.
        EXPECT_EQ(console.screen().cell(i + 6, 5).attribute, console::make_attribute(15, 0));
        EXPECT_EQ(console.screen().cell(i + 6, 8).attribute, console::make_attribute(13, 0));
        EXPECT_EQ(console.screen().cell(i + 6, 27).attribute, console::make_attribute(13, 0));
        EXPECT_EQ(console.screen().cell(i + 6, 45).attribute, console::make_attribute(13, 0));
        EXPECT_EQ(lists.names[static_cast<std::size_t>(i)], entry.name);
        EXPECT_EQ(lists.pager_numbers[static_cast<std::size_t>(i)], entry.pager_number);
        EXPECT_EQ(lists.delay_texts[static_cast<std::size_t>(i)], entry.delay_text);
    }
    EXPECT_EQ(row(10), "");
    // After three rows from row 7 the cursor stands at the start of row 10, ready for what follows
    // the list.
    EXPECT_EQ(console.screen().cursor, (console::Position{10, 1}));
    expect_file_number_free();
}

TEST_F(EntryListingTest, FractionalCountsSizeByRoundingAndListTheWholePart) {
    struct Case {
        const char* what;
        int items;
        std::size_t list_size;  // entries the lists have room for
        int rows_listed;
    };
    // Two items are 0.67 of an entry: the lists get room for 1, but no whole entry is listed.
    // Eight items are 2.67, which gives room for 3 and lists 2, whereas seven are 2.33 and give 2
    // for both.
    const Case cases[] = {
        {"two items", 2, 1, 0},   {"four items", 4, 1, 1}, {"seven items", 7, 2, 2},
        {"eight items", 8, 3, 2}, {"nine items", 9, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows listed by the case before would otherwise still be there when the row after the
        // last entry is checked for being blank.
        console.clear_screen();
        write_file(kDirectoryFileName, repeated("\"x\"\r\n", c.items));
        const float count = files::DirectoryAtStart::read().entry_count();
        commands::load_and_list_entries(files, console, count, lists);
        EXPECT_EQ(lists.names.size(), c.list_size + 1) << "element 0 unused";
        EXPECT_EQ(lists.pager_numbers.size(), c.list_size + 1);
        EXPECT_EQ(lists.delay_texts.size(), c.list_size + 1);
        // Runs one row past the last listed entry on purpose: that row must be empty, which shows
        // that the fraction was not listed.
        for (int r = 7; r <= 7 + c.rows_listed; ++r) {
            SCOPED_TRACE(r);
            const bool listed = r < 7 + c.rows_listed;
            EXPECT_EQ(row(r), listed ? listed_row(std::to_string(r - 6), {"x", "x", "x"}) : "");
        }
    }
}

TEST_F(EntryListingTest, HalfCountsRoundToEven) {
    // 2.5 rounds to 2 and 3.5 to 4: counts an Add can reach from 1.5 and 2.5.
    struct Case {
        float count;
        std::size_t list_size;
    };
    const Case cases[] = {{0.5F, 0}, {1.5F, 2}, {2.5F, 2}, {3.5F, 4}};
    // Twelve items are enough for every count below, so running out of input cannot hide the
    // result of the sizing.
    write_file(kDirectoryFileName, repeated("\"a\" \"b\" \"c\"\r\n", 4));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const auto error =
            error_raised([&] { commands::load_and_list_entries(files, console, c.count, lists); });
        // 0.5 rounds to 0, and lists for a count that is not zero cannot be sized to nothing: the
        // call fails, as in the test with a single item.
        if (c.list_size == 0) {
            EXPECT_EQ(error, ErrorNumber::SubscriptOutOfRange);
        } else {
            EXPECT_EQ(error, std::nullopt);
            EXPECT_EQ(lists.names.size(), c.list_size + 1);
        }
    }
}

TEST_F(EntryListingTest, OneItemCannotBeSized) {
    write_file(kDirectoryFileName, "\"x\"\r\n");
    const float count = files::DirectoryAtStart::read().entry_count();
    // One item counts as 1/3, which rounds to 0. The earlier contents are put in so that the
    // checks below can tell that the error came before the lists were replaced and before a row
    // was written.
    lists.names = {"", "kept"};
    EXPECT_EQ(error_raised([&] { commands::load_and_list_entries(files, console, count, lists); }),
              ErrorNumber::SubscriptOutOfRange);
    EXPECT_EQ(lists.names, (std::vector<std::string>{"", "kept"}));
    EXPECT_EQ(row(7), "");
    expect_file_number_free();
}

TEST_F(EntryListingTest, ACountOfZeroListsNothingAndKeepsTheColumn) {
    write_file(kDirectoryFileName, "");
    lists.names = {"", "kept"};
    // A count of exactly 0 is no error, unlike a fraction that rounds to 0. The cursor still moves
    // to row 7 but keeps the column set here, 30, and the lists stay as they were.
    console.position_cursor(3, 30);
    commands::load_and_list_entries(files, console, 0.0F, lists);
    EXPECT_EQ(lists.names, (std::vector<std::string>{"", "kept"}));
    EXPECT_EQ(console.screen().cursor, (console::Position{7, 30}));
    EXPECT_EQ(row(7), "");
    expect_file_number_free();
}

TEST_F(EntryListingTest, AFileShorterThanTheCountEndsInAnErrorAndIsClosed) {
    const DirectoryEntry entry{"A", "1", "Four"};
    write_file(kDirectoryFileName, record_of(entry));
    EXPECT_EQ(error_raised([&] { commands::load_and_list_entries(files, console, 2.0F, lists); }),
              ErrorNumber::InputPastEndOfFile);
    // The first entry is already on the screen when reading the second fails: entries are shown as
    // they are read, and the error does not take the row back.
    EXPECT_EQ(row(7), listed_row("1", entry));
    expect_file_number_free();
}

TEST_F(EntryListingTest, AFieldTooLongForItsRowMovesDownAndTheRestFollow) {
    // From column 8, 74 characters would end in column 81, one past the row; 73 would just fit.
    const DirectoryEntry entry{std::string(74, 'n'), "1", "Four"};
    write_file(kDirectoryFileName, record_of(entry) + record_of({"B", "2", "Ten"}));
    commands::load_and_list_entries(files, console, 2.0F, lists);
    // Only the number is left on this row, because the whole name moves down instead of being
    // split at the edge.
    EXPECT_EQ(row(7), "    1");
    // The name starts row 8 and the pager number and delay text are written
    // over it at their columns of that row.
    std::string second(80, ' ');
    // Offsets are one less than the columns: 26 is column 27 and 44 is column 45. The name goes in
    // first, as the later fields overwrite parts of it.
    second.replace(0, 74, std::string(74, 'n'));
    second.replace(26, 1, "1");
    second.replace(44, 4, "Four");
    EXPECT_EQ(row(8), second.substr(0, second.find_last_not_of(' ') + 1));
    // Entry 2 stands on row 9 instead of 8: each entry follows on from the row where the one
    // before ended, not from a row worked out from its number.
    EXPECT_EQ(row(9), listed_row("2", {"B", "2", "Ten"}));
}

// Each entry goes whole to the row writer and then to the lists, whether
// listed from the reading at start-up or from the file again; a field
// longer than the transfer buffer too.
TEST_F(DirectoryFileTest, ListingsHandOnWholeEntries) {
    const std::vector<DirectoryEntry> entries = {
        {std::string(1500, 'n'), "555-1234", "Four"},
        {"Bo", std::string(700, '5'), "Ten"},
    };
    write_file(kDirectoryFileName, record_of(entries[0]) + record_of(entries[1]));
    struct Listing {
        const char* what;
        std::function<void(files::EntryLists&, const files::EntryRead&)> list;
    };
    files::DirectoryAtStart at_start = files::DirectoryAtStart::read();
    const Listing listings[] = {
        {"at start-up",
         [&](files::EntryLists& lists, const files::EntryRead& on_entry) {
             at_start.list_entries(2.0F, lists, on_entry);
         }},
        {"from the file",
         [&](files::EntryLists& lists, const files::EntryRead& on_entry) {
             files::read_entries(files, 2.0F, lists, on_entry);
         }},
    };
    for (const Listing& listing : listings) {
        SCOPED_TRACE(listing.what);
        files::EntryLists lists;
        files::size_entry_lists(lists, 2.0F);
        std::vector<DirectoryEntry> shown;
        listing.list(lists, [&](float, const DirectoryEntry& entry) { shown.push_back(entry); });
        EXPECT_EQ(shown, entries);
        for (std::size_t i = 1; i <= entries.size(); ++i) {
            EXPECT_EQ(lists.names[i], entries[i - 1].name);
            EXPECT_EQ(lists.pager_numbers[i], entries[i - 1].pager_number);
            EXPECT_EQ(lists.delay_texts[i], entries[i - 1].delay_text);
        }
    }
}

}  // namespace
