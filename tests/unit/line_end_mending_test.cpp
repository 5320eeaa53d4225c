// The one-line fix the hint gives for a file whose lines end in LF alone:
// run as given, it leaves every line ending in one CR LF, and the entries
// read as they were meant.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "directory/directory.hpp"
#include "directory/file_hints.hpp"
#include "unit/file_fixture.hpp"

namespace {

using files::kDirectoryFileName;

class LineEndMending : public testing_support::InTemporaryDirectory {};

TEST_F(LineEndMending, GivesEveryLineOneCrLf) {
    struct Case {
        const char* what;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"LF alone", "\"A\" \"1\" \"Four\"\n\"B\" \"2\" \"Ten\"\n",
         "\"A\" \"1\" \"Four\"\r\n\"B\" \"2\" \"Ten\"\r\n"},
        {"CR LF kept as it is, not doubled", "\"A\" \"1\" \"Four\"\r\n\"B\" \"2\" \"Ten\"\n",
         "\"A\" \"1\" \"Four\"\r\n\"B\" \"2\" \"Ten\"\r\n"},
        {"a last line without its line end", "\"A\" \"1\" \"Four\"\n\"B\" \"2\" \"Ten\"",
         "\"A\" \"1\" \"Four\"\r\n\"B\" \"2\" \"Ten\"\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(kDirectoryFileName, c.before);
        ASSERT_EQ(std::system(files::line_end_mending(kDirectoryFileName).c_str()), 0);
        EXPECT_EQ(file_bytes(kDirectoryFileName), c.after);
        files::DirectoryAtStart directory = files::DirectoryAtStart::read();
        ASSERT_EQ(directory.entry_count(), 2.0F);
        files::EntryLists lists;
        files::size_entry_lists(lists, 2.0F);
        directory.list_entries(2.0F, lists, [](float, const files::DirectoryEntry&) {});
        EXPECT_EQ(lists.names, (std::vector<std::string>{"", "A", "B"}));
        EXPECT_EQ(lists.delay_texts, (std::vector<std::string>{"", "Four", "Ten"}));
    }
}

}  // namespace
