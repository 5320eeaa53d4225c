// A directory file whose lines end in LF alone: the item rules take no
// line end there, so the records run together and fewer entries are listed
// than the file has lines. The screen shows what the listing read; once
// the program has ended, the user is told on standard error which file,
// how many whole entries were listed, and the line that mends it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_run.hpp"

namespace {

using testing_support::ProgramRun;
using testing_support::WorkingDirectory;

std::string person(int k) {
    return "Person " + std::to_string(k);
}

// `entries` records, each ended by `line_end`.
std::string directory_file(int entries, const std::string& line_end) {
    std::string file;
    for (int k = 1; k <= entries; ++k)
        file +=
            "\"" + person(k) + "\" \"555-01" + std::to_string(10 + k) + "\" \"Default\"" + line_end;
    return file;
}

// The rows 7 to 19 up to the left pane's right border (64 bytes: the
// borders are three each), as the entry listing leaves them.
std::vector<std::string> entry_panes(const ProgramRun& run) {
    std::vector<std::string> panes;
    for (int row = 7; row <= 19; ++row) panes.push_back(run.row(row).substr(0, 64));
    return panes;
}

std::vector<std::string> listed(int whole_entries) {
    const std::string blank(57, ' ');
    std::vector<std::string> panes;
    for (int k = 1; k <= 13; ++k) {
        std::string pane = blank;
        if (k <= whole_entries) {
            std::string number = std::to_string(k);
            pane.replace(3 - number.size(), number.size(), number);
            pane.replace(5, person(k).size(), person(k));
            pane.replace(24, 8, "555-01" + std::to_string(10 + k));
            pane.replace(42, 7, "Default");
        }
        panes.push_back(" \u2502" + pane + "\u2502");
    }
    return panes;
}

TEST(LineEnds, ADirectoryWithLinesEndingInLfAloneIsToldAfterTheEnd) {
    struct Case {
        const char* what;
        std::string file;
        int listed;
        bool told;
    };
    const Case cases[] = {
        {"two entries, LF alone", directory_file(2, "\n"), 1, true},
        {"three entries, LF alone", directory_file(3, "\n"), 1, true},
        {"thirteen entries, LF alone", directory_file(13, "\n"), 1, true},
        {"three entries, CR LF", directory_file(3, "\r\n"), 3, false},
        // A LF inside quotes belongs to the field and runs nothing together.
        {"a LF inside a field",
         "\"Person 1\" \"555-0111\" \"Default\"\r\n\"Person\n2\" \"555-0112\" \"Default\"\r\n", 2,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun run;
        WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
        WorkingDirectory::write_file("DIALDIR.DIR", c.file);
        run.terminal.add_keys("q\r");
        EXPECT_EQ(run.run(), 0);
        // (A name with a LF in it shows the LF as a glyph of its own.)
        if (std::string(c.what) != "a LF inside a field") {
            EXPECT_EQ(entry_panes(run), listed(c.listed));
        }
        const std::string entries = c.listed == 1 ? " whole entry" : " whole entries";
        const std::string note =
            c.told ? "tonequil: DIALDIR.DIR in " + run.directory.path().string() +
                         " has lines that end in LF alone, which the program does not take as "
                         "line ends: " +
                         std::to_string(c.listed) + entries +
                         " listed\n"
                         "tonequil: its lines end in LF alone: line ends must be CR LF; this "
                         "mends them: sed -i 's/\\r*$/\\r/' DIALDIR.DIR\n"
                   : "";
        EXPECT_EQ(run.notes.str(), note);
        // The file is left as it was.
        EXPECT_EQ(WorkingDirectory::read_file("DIALDIR.DIR"), c.file);
    }
}

}  // namespace
