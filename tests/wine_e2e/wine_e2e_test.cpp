// tonequil.exe under Wine, in tmux 80 x 25 (and taller), read back cell
// by cell and colour by colour: the main screen with entries, Help and
// back, an Add (its record on disk with CR LF), Delete all, a rejected
// answer's scroll, a Page through Wine's cmd.exe to a stand-in dialler and
// its lines left on the screen after the end, a fatal error, Ctrl+C at a
// prompt and Quit, each with the exit status the program ends with.
//
// scripts/run-windows-tests runs it with TONEQUIL_WINDOWS_BIN naming the
// Windows build's programs and the Wine prefix and server it keeps up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/expected_screen.hpp"
#include "e2e/pty_session.hpp"
#include "e2e/run_directory.hpp"
#include "support/help_screen_rows.hpp"
#include "support/main_screen_frame.hpp"
#include "support/tmux_screen.hpp"

namespace e2e {
namespace {

using testing_support::kDefaultColour;
using testing_support::TmuxOptions;
using testing_support::TmuxScreen;

// Wine's console takes a little longer than a tty program to start.
constexpr std::chrono::milliseconds kWineDeadline{15000};

std::filesystem::path windows_programs() {
    const char* folder = std::getenv("TONEQUIL_WINDOWS_BIN");
    if (folder == nullptr || *folder == '\0')
        throw std::runtime_error("TONEQUIL_WINDOWS_BIN names no folder of Windows programs");
    return folder;
}

// A Unix path as Wine's programs name it: on drive Z:, the Unix root.
std::string wine_path(const std::filesystem::path& path) {
    std::string named = "Z:" + path.string();
    std::replace(named.begin(), named.end(), '/', '\\');
    return named;
}

// Wine draws foreground 7 and background 0 as the terminal's default
// colours.
int pc_foreground(const testing_support::PaneCell& cell) {
    return cell.foreground == kDefaultColour ? 7 : cell.foreground;
}
int pc_background(const testing_support::PaneCell& cell) {
    return cell.background == kDefaultColour ? 0 : cell.background;
}

class UnderWine : public ::testing::Test {
  protected:
    void SetUp() override {
        directory.write_file("TONEQUIL.CFG", kConfiguration);
        directory.write_file("DIALDIR.DIR", record);
        std::filesystem::create_directory(directory.file("home"));
    }

    // Starts the program in a pane of `rows` rows; the pane's shell then
    // leaves its exit status in status.txt (whole once it is there) and
    // stays, so that the screen can be read after the end. Under Wine a Ctrl+C also reaches the
    // shell as SIGINT, which it ignores.
    void start(std::vector<std::pair<std::string, std::string>> environment = {}, int rows = 25) {
        TmuxOptions options;
        options.rows = rows;
        options.environment = {{"PATH", "/usr/bin:/bin"},
                               {"HOME", directory.file("home").string()},
                               {"LANG", "C.UTF-8"}};
        for (const char* name : {"WINEPREFIX", "WINEDLLOVERRIDES", "WINEDEBUG"}) {
            if (const char* value = std::getenv(name))
                options.environment.emplace_back(name, value);
        }
        options.environment.insert(options.environment.end(), environment.begin(),
                                   environment.end());
        options.directory = directory.path();
        options.script =
            "trap '' INT; wine \"$0\"; echo $? > status.new; mv status.new status.txt; "
            "exec sleep 86400";
        options.arguments = {(windows_programs() / "tonequil.exe").string()};
        pane.emplace(options);
    }

    testing::AssertionResult shows(const ExpectedScreen& expected, int cursor_row = 0,
                                   int cursor_column = 0) {
        return shows(expected.rows(), cursor_row, cursor_column);
    }

    // The pane's rows as text, and the cursor where one is given.
    testing::AssertionResult shows(const std::vector<std::string>& rows, int cursor_row = 0,
                                   int cursor_column = 0) {
        if (pane->capture_until(
                [&] {
                    return pane->screen_rows() == rows &&
                           (cursor_row == 0 || (pane->cursor_row() == cursor_row &&
                                                pane->cursor_column() == cursor_column));
                },
                kWineDeadline))
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << screen_difference(pane->screen_rows(), rows, pane->dump());
    }

    testing::AssertionResult shows_main_screen() { return shows(at_prompt, 22, 22); }

    // The exit status the program ended with, once it has.
    std::optional<int> exit_status() {
        if (!pane->capture_until([&] { return directory.has_file("status.txt"); }, kWineDeadline))
            return std::nullopt;
        return std::stoi(directory.read_file("status.txt"));
    }

    const std::string record = directory_record("Ann Baker", "555-0134", "Default");
    ScratchDirectory directory;
    std::optional<TmuxScreen> pane;
    const ExpectedScreen at_prompt =
        ExpectedScreen::main_screen().entry(1, "Ann Baker", "555-0134", "Default");
};

TEST_F(UnderWine, ShowsTheMainScreenCellForCellInItsColours) {
    start();
    ASSERT_TRUE(shows_main_screen());
    for (const testing_support::PieceColours table :
         {testing_support::PieceColours(testing_support::kMainScreenColours),
          testing_support::PieceColours(testing_support::kFirstEntryColours)})
        for (const testing_support::PieceColour& piece : table) {
            SCOPED_TRACE(testing::Message()
                         << piece.piece << " at row " << piece.row << ", column " << piece.column);
            EXPECT_EQ(pc_foreground(pane->cell(piece.row, piece.column)), piece.colour);
            EXPECT_EQ(pc_background(pane->cell(piece.row, piece.column)), 0);
        }
    // Every cell is on black, every frame glyph in the frame's colour, and
    // nothing blinks.
    int wrong = 0;
    for (int row = 1; row <= pane->rows(); ++row) {
        for (int column = 1; column <= pane->columns(); ++column) {
            const testing_support::PaneCell cell = pane->cell(row, column);
            const bool frame = cell.glyph >= U'\u2500' && cell.glyph <= U'\u257F';
            if ((cell.background != testing_support::kUnreportedColour &&
                 pc_background(cell) != 0) ||
                (frame && pc_foreground(cell) != 8) || cell.blink)
                ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << pane->dump();
}

TEST_F(UnderWine, HelpAndBackAddAndQuit) {
    start();
    ASSERT_TRUE(shows_main_screen());
    pane->send("h\r");
    ExpectedScreen help = ExpectedScreen(at_prompt).prompt(" Press (Enter) to continue");
    int row = 7;
    for (std::string_view text : testing_support::kHelpRows) {
        help.put(row, 4, std::string(54, ' '));
        help.put(row++, 4, text);
    }
    ASSERT_TRUE(shows(help));
    EXPECT_EQ(pc_foreground(pane->cell(7, 23)), 13);
    pane->send("\r");
    ASSERT_TRUE(shows_main_screen());

    pane->send("a\r");
    ASSERT_TRUE(
        shows(ExpectedScreen(at_prompt).prompt("Enter Person's Name (Enter)=Abort: "), 22, 39));
    pane->send("Eve Dunn\r");
    ASSERT_TRUE(
        shows(ExpectedScreen(at_prompt).prompt("Enter Pager Number (Enter)=Abort: "), 22, 38));
    pane->send("555-0155\r");
    ASSERT_TRUE(
        shows(ExpectedScreen(at_prompt).prompt("Delay Time 4-10 (Enter)=Default: "), 22, 37));
    pane->send("10\r");
    ASSERT_TRUE(shows(ExpectedScreen(at_prompt).entry(2, "Eve Dunn", "555-0155", "Ten"), 22, 22));
    EXPECT_EQ(pc_foreground(pane->cell(8, 8)), 13);
    EXPECT_EQ(directory.read_file("DIALDIR.DIR"),
              record + directory_record("Eve Dunn", "555-0155", "Ten"));

    pane->send("q\r");
    EXPECT_EQ(exit_status(), 0) << pane->dump();
}

TEST_F(UnderWine, DeleteAllStartsAgainWithAnEmptyDirectory) {
    start();
    ASSERT_TRUE(shows_main_screen());
    pane->send("d\r");
    ASSERT_TRUE(shows(ExpectedScreen(at_prompt).prompt("Delete All Entries (Y/N): ")));
    pane->send("y\r");
    ASSERT_TRUE(shows(ExpectedScreen::main_screen(), 22, 22));
    EXPECT_EQ(directory.read_file("DIALDIR.DIR"), "");
    pane->send("q\r");
    EXPECT_EQ(exit_status(), 0) << pane->dump();
}

// The stand-in dialler, VOXIMARK.exe on WINEPATH, writes down its
// arguments; cmd.exe finds it and the program ends with its status.
TEST_F(UnderWine, PageRunsTheDiallerThroughCmdAndEndsWithItsStatus) {
    std::filesystem::create_directory(directory.file("bin"));
    std::filesystem::copy_file(windows_programs() / "argument_recorder.exe",
                               directory.file("bin/VOXIMARK.exe"));
    directory.write_file("DIALDIR.DIR",
                         directory_record("Ann Baker", "555 & echo pwned > pwned", "Four"));
    start({{"WINEPATH", wine_path(directory.file("bin"))},
           {"ARGUMENT_RECORDER_FILE", wine_path(directory.file("args.txt"))},
           {"ARGUMENT_RECORDER_STATUS", "5"}});
    ASSERT_TRUE(pane->capture_until(
        [&] { return pane->row_text(22).starts_with(" │ Tonequil Command:"); }, kWineDeadline))
        << pane->dump();
    pane->send("1\r");
    EXPECT_EQ(exit_status(), 5) << pane->dump();
    EXPECT_EQ(directory.read_file("args.txt"), "4\n4\nCOM2\n555 & echo pwned > pwned\n555-0100\n");
    EXPECT_FALSE(directory.has_file("pwned"));
}

// What the dialler writes stays on the screen after the end, from the row
// below the prompt line that paged (over the frame's bottom row). On 25
// rows the dialler's last line end scrolled the screen, and the program's
// line end after a cursor left on row 25 scrolls rows 1 to 24 once more,
// the dialler's lines with them; the cursor waits on row 24. On a taller
// pane the dialler's lines run on below row 25 and the cursor waits below
// the last of them. A dialler that fills the screen leaves its last lines.
TEST_F(UnderWine, TheDiallersLinesStayOnTheScreenAfterTheEnd) {
    std::filesystem::create_directory(directory.file("bin"));
    std::filesystem::copy_file(windows_programs() / "argument_recorder.exe",
                               directory.file("bin/VOXIMARK.exe"));
    const std::vector<std::string> paged = ExpectedScreen(at_prompt)
                                               .put(22, 22, "1")
                                               .put(23, 1, "dialler line 1")
                                               .put(24, 1, "dialler line 2")
                                               .put(25, 1, "dialler line 3")
                                               .rows();
    const auto blank_rows_after = [](std::vector<std::string> rows, int count) {
        rows.insert(rows.end(), static_cast<std::size_t>(count), "");
        return rows;
    };
    std::vector<std::string> last_lines;
    for (int line = 8; line <= 30; ++line)
        last_lines.push_back("dialler line " + std::to_string(line));

    struct Case {
        const char* what;
        int pane_rows;
        int dialler_lines;
        std::vector<std::string> rows;
        int cursor_row;
    };
    const Case cases[] = {
        {"three lines on 25 rows", 25, 3,
         blank_rows_after(std::vector<std::string>(paged.begin() + 2, paged.end()), 2), 24},
        {"three lines on 35 rows", 35, 3, blank_rows_after(paged, 10), 26},
        {"thirty lines on 25 rows", 25, 30, blank_rows_after(last_lines, 2), 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(directory.file("status.txt"));
        start({{"WINEPATH", wine_path(directory.file("bin"))},
               {"ARGUMENT_RECORDER_FILE", wine_path(directory.file("args.txt"))},
               {"ARGUMENT_RECORDER_LINES", std::to_string(c.dialler_lines)}},
              c.pane_rows);
        ASSERT_TRUE(pane->capture_until(
            [&] { return pane->row_text(22).starts_with(" │ Tonequil Command:"); }, kWineDeadline))
            << pane->dump();
        pane->send("1\r");
        EXPECT_EQ(exit_status(), 0) << pane->dump();
        EXPECT_TRUE(shows(c.rows, c.cursor_row, 1));
    }
}

// The project's own VOXIMARK.exe, told not to touch a COM port, runs
// through cmd.exe with the entry's values and ends the run with its
// status; its plan stays on the screen, the cursor below its last line.
TEST_F(UnderWine, PageRunsTheProjectsDiallerThroughCmd) {
    std::filesystem::create_directory(directory.file("bin"));
    std::filesystem::copy_file(windows_programs() / "VOXIMARK.exe",
                               directory.file("bin/VOXIMARK.exe"));
    // A callback number VOXIMARK can dial; a dialler that could not read
    // its arguments would end with status 2.
    directory.write_file("TONEQUIL.CFG", "5550100\r\nCOM2\r\n");
    start({{"WINEPATH", wine_path(directory.file("bin"))}, {"VOXIMARK_DRY_RUN", "1"}});
    ASSERT_TRUE(pane->capture_until(
        [&] { return pane->row_text(22).starts_with(" │ Tonequil Command:"); }, kWineDeadline))
        << pane->dump();
    pane->send("1\r");
    EXPECT_EQ(exit_status(), 0) << pane->dump();
    ASSERT_TRUE(pane->capture_until(
        [&] {
            return pane->cursor_row() > 1 && pane->cursor_column() == 1 &&
                   pane->row_text(pane->cursor_row() - 1) == "outcome: dry run, nothing sent";
        },
        kWineDeadline))
        << pane->dump();
    const std::vector<std::string> rows = pane->screen_rows();
    EXPECT_NE(std::find(rows.begin(), rows.end(),
                        "step 3: send \"ATDT5550134;\\r\", expect OK in 5700 ms"),
              rows.end())
        << pane->dump();
}

// A folder where the directory file belongs ends the program through the
// fatal-error handler, with status 1 and the explanation, after the
// handler's own command line.
TEST_F(UnderWine, AFatalErrorEndsWithStatusOne) {
    std::filesystem::remove(directory.file("DIALDIR.DIR"));
    std::filesystem::create_directory(directory.file("DIALDIR.DIR"));
    start();
    EXPECT_EQ(exit_status(), 1) << pane->dump();
    ASSERT_TRUE(pane->capture());
    const std::vector<std::string> rows = pane->screen_rows();
    const auto shown = [&](std::string_view text) {
        return std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
            return row.find(text) != std::string::npos;
        });
    };
    EXPECT_TRUE(shown("ERROR: Fatal Error, exiting program")) << pane->dump();
    EXPECT_TRUE(shown("Path/File access error (error 75)")) << pane->dump();
    // The handler's own line, run by cmd.exe, appends its echo to COPY.
    EXPECT_EQ(directory.read_file("COPY"), "Y TONEQUIL.DAT DIALDIR.DIR\r\n");
}

// A rejected answer at the command prompt scrolls rows 1 to 24 up and is
// asked for again on row 24, each time, with row 25 left as it was and
// every cell, those scrolled in too, on black.
TEST_F(UnderWine, ARejectedAnswerScrollsTheScrollingRows) {
    start();
    ASSERT_TRUE(shows_main_screen());
    // Rows 1 to 24 up by one, row 24 blank, row 25 as it was.
    const auto scroll = [](std::vector<std::string>& rows) {
        rows.erase(rows.begin());
        rows.insert(rows.begin() + 23, "");
    };
    pane->send("a,b\r");
    std::vector<std::string> asked_again = ExpectedScreen(at_prompt).put(22, 22, "a,b").rows();
    scroll(asked_again);
    asked_again[22] = "Redo from start";
    ASSERT_TRUE(shows(asked_again, 24, 1));

    // Asked on row 24, the answer's line end and the two of the report
    // scroll three times.
    pane->send("c,d\r");
    for (int scrolls = 0; scrolls < 3; ++scrolls) scroll(asked_again);
    asked_again[20] = "c,d";
    asked_again[22] = "Redo from start";
    ASSERT_TRUE(shows(asked_again, 24, 1));
    std::string not_on_black;
    for (int row = 1; row <= pane->rows(); ++row)
        for (int column = 1; column <= pane->columns(); ++column) {
            const testing_support::PaneCell cell = pane->cell(row, column);
            if (cell.background != testing_support::kUnreportedColour && pc_background(cell) != 0)
                not_on_black += " " + std::to_string(row) + ":" + std::to_string(column);
        }
    EXPECT_EQ(not_on_black, "") << pane->dump();

    pane->send("q\r");
    EXPECT_EQ(exit_status(), 0) << pane->dump();
}

// Ctrl+C at the command prompt: "*Break*" where the line ends, the key
// prompt, and after a key the end, with status 0.
TEST_F(UnderWine, CtrlCAtThePromptIsTheBreakReport) {
    start();
    ASSERT_TRUE(shows_main_screen());
    // Wine raises Ctrl+C as a signal, ahead of the keys still queued: the
    // keys are shown first, as a user sees them before pressing Ctrl+C.
    pane->send("ab");
    ASSERT_TRUE(shows(ExpectedScreen(at_prompt).prompt("Tonequil Command: ab"), 22, 24));
    pane->send("\x03");
    const std::vector<std::string> expected = ExpectedScreen(at_prompt)
                                                  .prompt("Tonequil Command: ab*Break*")
                                                  .put(23, 1, "Hit any key to return to system")
                                                  .rows();
    ASSERT_TRUE(pane->capture_until([&] { return pane->screen_rows() == expected; }, kWineDeadline))
        << screen_difference(pane->screen_rows(), expected, pane->dump());
    // The report drops the keys typed before it waits for one; when it
    // waits cannot be seen from here, so a key is pressed now and then
    // until it ends.
    for (int tries = 0; tries < 20 && !directory.has_file("status.txt"); ++tries) {
        pane->send("x");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_EQ(exit_status(), 0) << pane->dump();
}

}  // namespace
}  // namespace e2e
