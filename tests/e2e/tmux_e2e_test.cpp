// The program inside tmux, the terminal multiplexer many users run it in,
// with the TERM tmux gives its panes (its own tmux-256color, or the common
// set-up that claims xterm-256color) in a UTF-8 and in the C locale: the
// main screen, Help and back, an Add and a Page read back from tmux cell by
// cell, and the shell's text after the program in the pane's own colours.
// The same once more with GNU screen in the pane, whose description has no
// background-colour erase.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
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

struct TmuxCase {
    const char* name;
    const char* term;
    const char* locale;
    // The program runs in GNU screen in the pane, with screen's TERM.
    bool in_screen = false;
};

void PrintTo(const TmuxCase& c, std::ostream* out) {
    if (c.in_screen) *out << "GNU screen in ";
    *out << "TERM=" << c.term << " in " << c.locale;
}

// The program runs under a shell that writes an X straight after it, as a
// shell prompt would come, leaves a file to say so, and then stays.
constexpr std::string_view kProgramThenShell =
    "\"$0\"; printf X; : > shell-went-on; exec sleep 86400";
// The same inside GNU screen; the arguments are the program, screen's
// settings file and screen itself, which keeps its sockets where SCREENDIR
// says.
constexpr std::string_view kProgramInScreenThenShell =
    "exec \"$2\" -U -q -c \"$1\" /bin/sh -c '\"$0\"; printf X; : > shell-went-on; exec sleep "
    "86400' \"$0\"";
// No detached session outlives the pane, and nothing of screen's own
// covers the program's screen.
constexpr std::string_view kScreenSettings = "autodetach off\nstartup_message off\n";

class InTmux : public ::testing::TestWithParam<TmuxCase> {
  protected:
    void SetUp() override {
        directory.write_file("TONEQUIL.CFG", kConfiguration);
        directory.write_file("DIALDIR.DIR", record);
    }

    void TearDown() override {
        if (!pane || !GetParam().in_screen) return;
        // screen keeps its session when its terminal goes away; its own quit
        // command ends the session and everything in it.
        pane->send("\x01:quit\r");
        EXPECT_TRUE(pane->wait_for_end(kDeadline)) << pane->dump();
    }

    void start(std::vector<std::pair<std::string, std::string>> environment = {}) {
        TmuxOptions options;
        options.default_terminal = GetParam().term;
        options.environment = {{"PATH", "/usr/bin:/bin"},
                               {"HOME", directory.file("home").string()},
                               {"LANG", GetParam().locale},
                               {"LC_ALL", GetParam().locale}};
        // The sanitizers' settings pass through for a sanitized build.
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
            if (const char* value = std::getenv(name))
                options.environment.emplace_back(name, value);
        }
        for (const auto& [name, value] : environment) {
            std::erase_if(options.environment,
                          [&](const auto& entry) { return entry.first == name; });
            options.environment.emplace_back(name, value);
        }
        options.directory = directory.path();
        options.script = kProgramThenShell;
        options.arguments = {TONEQUIL_BINARY};
        if (GetParam().in_screen) {
            directory.write_file("screenrc", kScreenSettings);
            std::filesystem::create_directory(directory.file("screen-sockets"));
            std::filesystem::permissions(directory.file("screen-sockets"),
                                         std::filesystem::perms::owner_all);
            options.environment.emplace_back("SCREENDIR",
                                             directory.file("screen-sockets").string());
            options.script = kProgramInScreenThenShell;
            options.arguments.push_back(directory.file("screenrc").string());
            options.arguments.push_back(SCREEN_BINARY);
        }
        pane.emplace(options);
    }

    // The pane shows `expected` (with the cursor where the program waits
    // for its answer, when one is given).
    testing::AssertionResult shows(const ExpectedScreen& expected, int cursor_row = 0,
                                   int cursor_column = 0) {
        const std::vector<std::string> rows = expected.rows();
        if (pane->capture_until(
                [&] {
                    return pane->screen_rows() == rows &&
                           (cursor_row == 0 || cursor_at(cursor_row, cursor_column));
                },
                kDeadline))
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << screen_difference(pane->screen_rows(), rows, pane->dump());
    }

    testing::AssertionResult shows_main_screen() { return shows(at_prompt, 22, 22); }

    // The program waits at its command prompt, whatever the rest of the
    // screen shows.
    testing::AssertionResult waits_at_command_prompt() {
        if (pane->capture_until(
                [&] {
                    return pane->row_text(22).starts_with(" │ Tonequil Command:") &&
                           cursor_at(22, 22);
                },
                kDeadline))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << pane->dump();
    }

    bool cursor_at(int row, int column) const {
        return pane->cursor_row() == row && pane->cursor_column() == column &&
               pane->cursor_visible();
    }

    // The program has ended and the shell has written its X: that cell is
    // in the pane's default colours, not in any the program left set.
    testing::AssertionResult shell_follows_in_default_colours() {
        const auto x_cell = [&] {
            return pane->cell(pane->cursor_row(), pane->cursor_column() - 1);
        };
        if (!pane->capture_until(
                [&] { return directory.has_file("shell-went-on") && x_cell().glyph == U'X'; },
                kDeadline))
            return testing::AssertionFailure() << "no X from the shell\n" << pane->dump();
        const testing_support::PaneCell x = x_cell();
        if (x.foreground != kDefaultColour || x.background != kDefaultColour || x.blink)
            return testing::AssertionFailure()
                   << "the shell's X is in colour " << x.foreground << " on " << x.background
                   << (x.blink ? ", blinking" : "") << "\n"
                   << pane->dump();
        return testing::AssertionSuccess();
    }

    const std::string record = directory_record("Ann Baker", "555-0134", "Default");
    ScratchDirectory directory;
    std::optional<TmuxScreen> pane;
    const ExpectedScreen at_prompt =
        ExpectedScreen::main_screen().entry(1, "Ann Baker", "555-0134", "Default");
};

TEST_P(InTmux, ShowsTheMainScreenInItsColoursOnBlack) {
    start();
    ASSERT_TRUE(shows_main_screen());

    for (const testing_support::PieceColours table :
         {testing_support::PieceColours(testing_support::kMainScreenColours),
          testing_support::PieceColours(testing_support::kFirstEntryColours)})
        for (const testing_support::PieceColour& piece : table) {
            SCOPED_TRACE(testing::Message()
                         << piece.piece << " at row " << piece.row << ", column " << piece.column);
            EXPECT_EQ(pane->cell(piece.row, piece.column).foreground, piece.colour);
            EXPECT_EQ(pane->cell(piece.row, piece.column).background, 0);
        }
    // Every cell tmux reports a colour for is on black, and every frame
    // glyph is in the frame's colour.
    int wrong_background = 0;
    int wrong_frame = 0;
    for (int row = 1; row <= pane->rows(); ++row) {
        for (int column = 1; column <= pane->columns(); ++column) {
            const testing_support::PaneCell cell = pane->cell(row, column);
            if (cell.background != testing_support::kUnreportedColour && cell.background != 0)
                ++wrong_background;
            if (cell.glyph >= U'\u2500' && cell.glyph <= U'\u257F' && cell.foreground != 8)
                ++wrong_frame;
        }
    }
    EXPECT_EQ(wrong_background, 0) << pane->dump();
    EXPECT_EQ(wrong_frame, 0) << pane->dump();
}

TEST_P(InTmux, HelpCoversTheEntriesUntilEnter) {
    start();
    ASSERT_TRUE(shows_main_screen());
    pane->send("h\r");
    ExpectedScreen help = ExpectedScreen(at_prompt).prompt(" Press (Enter) to continue");
    int row = 7;
    for (std::string_view text : testing_support::kHelpRows) {
        help.put(row, 4, std::string(54, ' '));
        help.put(row++, 4, text);
    }
    ASSERT_TRUE(shows(help, 23, 1));
    EXPECT_EQ(pane->cell(7, 23).foreground, 13);
    EXPECT_EQ(pane->cell(8, 23).foreground, 8);
    EXPECT_EQ(pane->cell(22, 5).foreground, 11);

    pane->send("\r");
    ASSERT_TRUE(shows_main_screen());
    EXPECT_EQ(pane->cell(7, 5).foreground, 15);
    EXPECT_EQ(pane->cell(7, 8).foreground, 13);
}

TEST_P(InTmux, AddListsAndStoresTheEntry) {
    start();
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
    EXPECT_EQ(pane->cell(8, 5).foreground, 15);
    EXPECT_EQ(pane->cell(8, 8).foreground, 13);
    EXPECT_EQ(pane->cell(8, 45).foreground, 13);
    EXPECT_EQ(directory.read_file("DIALDIR.DIR"),
              record + directory_record("Eve Dunn", "555-0155", "Ten"));
}

TEST_P(InTmux, QuitLeavesTheScreenAndGivesThePaneItsColoursBack) {
    start();
    ASSERT_TRUE(waits_at_command_prompt());
    pane->send("q\r");
    ASSERT_TRUE(shell_follows_in_default_colours());
    // The screen stays as the program left it, down to the prompt line.
    std::vector<std::string> left = ExpectedScreen(at_prompt).put(22, 22, "q").rows(22);
    std::vector<std::string> shown = pane->screen_rows();
    shown.resize(left.size());
    EXPECT_TRUE(shown == left) << screen_difference(shown, left, pane->dump());
}

// The project's own VOXIMARK, told not to touch a serial line, writes its
// plan below the prompt line; the shell after the program is back in the
// pane's colours.
TEST_P(InTmux, PageHandsOverAndGivesThePaneItsColoursBack) {
    const std::string dialler_directory =
        std::filesystem::path(VOXIMARK_BINARY).parent_path().string();
    // A callback number VOXIMARK can dial.
    directory.write_file("TONEQUIL.CFG", "5550100\r\nCOM2\r\n");
    start({{"PATH", dialler_directory + ":/usr/bin:/bin"}, {"VOXIMARK_DRY_RUN", "1"}});
    ASSERT_TRUE(waits_at_command_prompt());
    pane->send("1\r");
    EXPECT_TRUE(shell_follows_in_default_colours());

    const auto find_row = [&](std::string_view start) {
        for (int row = 1; row <= pane->rows(); ++row) {
            if (pane->row_text(row).starts_with(start)) return row;
        }
        return 0;
    };
    const int prompt_row = find_row(" │ Tonequil Command: 1");
    ASSERT_NE(prompt_row, 0) << pane->dump();
    EXPECT_TRUE(pane->row_text(prompt_row + 1).starts_with("dry run: nothing is opened or sent"))
        << pane->dump();
    EXPECT_NE(find_row("step 3: send \"ATDT5550134;\\r\""), 0) << pane->dump();
    EXPECT_NE(find_row("step 5: send \"ATDT5550100#;\\r\""), 0) << pane->dump();
    EXPECT_NE(find_row("outcome: dry run, nothing sent"), 0) << pane->dump();
}

// A VOXIMARK that writes nothing on the terminal, only its arguments into
// a file: the program's own colours are the last the terminal was given
// before the hand-off, and the shell after the program must not inherit
// them.
TEST_P(InTmux, PageWithASilentDiallerGivesThePaneItsColoursBack) {
    std::filesystem::create_directory(directory.file("bin"));
    directory.write_script("bin/VOXIMARK",
                           "#!/bin/sh\n"
                           "printf '%s\\n' \"$#\" \"$@\" > args.txt\n");
    start({{"PATH", directory.file("bin").string() + ":/usr/bin:/bin"}});
    ASSERT_TRUE(waits_at_command_prompt());
    pane->send("1\r");
    EXPECT_TRUE(shell_follows_in_default_colours());
    EXPECT_EQ(directory.read_file("args.txt"), "4\n6\nCOM2\n555-0134\n555-0100\n");
}

// A dialler that writes more lines than the screen holds, on a terminal
// whose description lacks bce (tmux's own and GNU screen's): the program
// hands over the terminal's own background, so no cell of the dialler's
// lines, those it scrolled in included, nor the row the shell goes on after
// them, shows the program's black. With bce (xterm-256color) the hand-off
// keeps the program's colours.
TEST_P(InTmux, AChattyDiallerWritesOnTheTerminalsOwnBackgroundWithoutBce) {
    std::filesystem::create_directory(directory.file("bin"));
    directory.write_script(
        "bin/VOXIMARK",
        "#!/bin/sh\n"
        "i=1\n"
        "while [ $i -le 30 ]; do echo \"dialler line $i\"; i=$((i + 1)); done\n");
    start({{"PATH", directory.file("bin").string() + ":/usr/bin:/bin"}});
    ASSERT_TRUE(waits_at_command_prompt());
    pane->send("1\r");
    ASSERT_TRUE(shell_follows_in_default_colours());
    const bool erases_in_colour =
        std::string_view(GetParam().term) == "xterm-256color" && !GetParam().in_screen;
    int lines = 0;
    for (int row = 1; row <= pane->rows(); ++row) {
        if (!pane->row_text(row).starts_with("dialler line")) continue;
        ++lines;
        for (int column = 1; column <= pane->columns(); ++column) {
            const int background = pane->cell(row, column).background;
            if (background == testing_support::kUnreportedColour) continue;
            if (erases_in_colour) {
                EXPECT_EQ(background, 0) << "row " << row << " column " << column << "\n"
                                         << pane->dump();
            } else {
                EXPECT_NE(background, 0) << "row " << row << " column " << column << "\n"
                                         << pane->dump();
            }
        }
    }
    EXPECT_GT(lines, 20) << pane->dump();
    // The dialler left its cursor on row 25, so the program's line end
    // brought in the row the shell goes on; without bce it is in the
    // terminal's own background too.
    if (!erases_in_colour)
        for (int column = 1; column <= pane->columns(); ++column) {
            const int background = pane->cell(pane->cursor_row(), column).background;
            if (background == testing_support::kUnreportedColour) continue;
            EXPECT_NE(background, 0) << "shell's row, column " << column << "\n" << pane->dump();
        }
}

INSTANTIATE_TEST_SUITE_P(TermsAndLocales, InTmux,
                         testing::Values(TmuxCase{"TmuxUtf8", "tmux-256color", "C.UTF-8"},
                                         TmuxCase{"TmuxC", "tmux-256color", "C"},
                                         TmuxCase{"XtermUtf8", "xterm-256color", "C.UTF-8"},
                                         TmuxCase{"XtermC", "xterm-256color", "C"},
                                         TmuxCase{"ScreenUtf8", "tmux-256color", "C.UTF-8", true},
                                         TmuxCase{"ScreenC", "tmux-256color", "C", true}),
                         [](const testing::TestParamInfo<TmuxCase>& case_info) {
                             return std::string(case_info.param.name);
                         });

}  // namespace
}  // namespace e2e
