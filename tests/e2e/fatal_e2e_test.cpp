// The ways the program stops on its own: the fatal-error handler's message
// (and the report when the handler fails too), and the break keys' report,
// each waiting for a key before the program returns to the system.
#include <signal.h>

#include <gtest/gtest.h>

#include "e2e/expected_screen.hpp"
#include "e2e/pty_session.hpp"
#include "e2e/run_directory.hpp"

namespace e2e {
namespace {

constexpr std::string_view kFatalMessage = "ERROR: Fatal Error, exiting program";
constexpr std::string_view kKeyPrompt = "Hit any key to return to system";

// Rows 1 to 24 moved up by `count` line ends; row 25 stays.
std::vector<std::string> scrolled(std::vector<std::string> rows, int count) {
    for (int i = 0; i < count; ++i) {
        rows.erase(rows.begin());
        rows.insert(rows.begin() + 23, "");
    }
    return rows;
}

bool at_command_prompt(const PtySession& session) {
    return session.row_text(22).starts_with(" │ Tonequil Command:") && session.cursor_visible() &&
           session.cursor().column == 22;
}

// The report waits for one key, taken only once the keys typed before it
// have been dropped: the key is pressed when the program blocks for it.
void press_a_key_to_end(PtySession& session, int exit_status) {
    ASSERT_TRUE(session.wait_until_waiting_for_input()) << session.dump();
    session.send("x");
    ASSERT_TRUE(session.wait_for_exit()) << session.dump();
    EXPECT_EQ(session.exit_code(), exit_status);
}

// Each line the program wrote on standard error is its own.
void expect_only_the_programs_lines(const std::string& error_output) {
    EXPECT_FALSE(error_output.empty());
    std::size_t start = 0;
    while (start < error_output.size()) {
        const std::size_t end = error_output.find('\n', start);
        const std::string line = error_output.substr(start, end - start);
        EXPECT_TRUE(line.starts_with("tonequil: ")) << "standard error:\n" << error_output;
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

// What the program and the command interpreter write on standard error
// goes to a file of its own here, so that the screen is the program's.
LaunchOptions error_output_to_file() {
    LaunchOptions options;
    options.error_output = ErrorOutput::File;
    return options;
}

TEST(FatalError, AMissingConfigurationEndsWithTheMessageOnTheMainScreen) {
    ScratchDirectory directory;
    PtySession session(directory, error_output_to_file());
    // The main screen is drawn before the configuration is read, so its
    // labels and values are missing.
    const std::vector<std::string> expected =
        ExpectedScreen::main_screen().without_configuration().prompt(kFatalMessage).rows(22);
    ASSERT_TRUE(session.wait_for_exit()) << session.dump();
    // A failure, for whoever started the program to see.
    EXPECT_EQ(session.exit_code(), 1);
    expect_only_the_programs_lines(session.error_output());
    ASSERT_TRUE(session.pump_until([&] {
        std::vector<std::string> shown = session.screen_rows();
        shown.resize(22);
        return shown == expected && session.cursor_visible();
    })) << screen_difference(session, expected);
    EXPECT_EQ(session.cell(22, 4).foreground, 12);
    EXPECT_EQ(session.cell(22, 38).foreground, 12);
    EXPECT_EQ(session.cell(22, 4).background, 0);
    EXPECT_TRUE(directory.has_file("DIALDIR.DIR"));
    EXPECT_FALSE(directory.has_file("TONEQUIL.CFG"));
    // The handler's command line, run by a shell, made an empty COPY.
    ASSERT_TRUE(directory.has_file("COPY"));
    EXPECT_EQ(directory.read_file("COPY"), "");
    EXPECT_TRUE(same_modes(session.modes_now(), session.modes_before()));
}

// COMSPEC naming a file that is not there: paging fails to start the
// interpreter, the handler shows its message and fails in the same way
// with its own command line, so the report follows.
TEST(FatalError, AnInterpreterThatCannotStartEndsWithTheReport) {
    ScratchDirectory directory;
    directory.write_file("TONEQUIL.CFG", kConfiguration);
    directory.write_file("DIALDIR.DIR", directory_record("Ann", "555-0134", "Default"));
    LaunchOptions options = error_output_to_file();
    options.environment = {{"COMSPEC", (directory.path() / "no-such-shell").string()}};
    PtySession session(directory, options);
    ASSERT_TRUE(session.pump_until([&] { return at_command_prompt(session); })) << session.dump();
    session.send("1\r");

    // The message went to row 22, column 4, over the command prompt; the
    // report's two line ends below it have scrolled it up by two rows.
    std::vector<std::string> expected = scrolled(ExpectedScreen::main_screen()
                                                     .entry(1, "Ann", "555-0134", "Default")
                                                     .prompt(kFatalMessage)
                                                     .rows(),
                                                 2);
    expected[21] = "Illegal function call in line 2000 of module TONEQUIL at address 0001:07D0";
    expected[23] = kKeyPrompt;
    ASSERT_TRUE(session.pump_until([&] { return session.screen_rows() == expected; }))
        << screen_difference(session, expected);
    EXPECT_EQ(session.cell(20, 4).foreground, 12);
    EXPECT_EQ(session.cell(20, 38).foreground, 12);

    press_a_key_to_end(session, 1);
    expect_only_the_programs_lines(session.error_output());
    // The key is not echoed; a last line end follows it.
    const std::vector<std::string> after_key = scrolled(expected, 1);
    EXPECT_TRUE(session.pump_until([&] {
        return session.screen_rows() == after_key && session.cursor() == CursorPosition{24, 1} &&
               session.cursor_visible();
    })) << screen_difference(session, after_key);
    EXPECT_TRUE(same_modes(session.modes_now(), session.modes_before()));
    EXPECT_FALSE(directory.has_file("COPY"));
}

TEST(Break, StopsWithTheBreakReport) {
    struct Case {
        const char* how;
        std::string keys;
        int signal_number;
        std::string stopped_line;
    };
    const Case cases[] = {
        // Ctrl+C first takes the editing position to the end of the line.
        {"Ctrl+C after typing and Home", "abc\x1b[H\x03", 0, "Tonequil Command: abc*Break*"},
        {"Ctrl+C on an empty line", "\x03", 0, "Tonequil Command: *Break*"},
        {"SIGINT, the Ctrl+Break of every terminal", "", SIGINT, "Tonequil Command: *Break*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ScratchDirectory directory;
        directory.write_file("TONEQUIL.CFG", kConfiguration);
        PtySession session(directory);
        ASSERT_TRUE(session.pump_until([&] { return at_command_prompt(session); }))
            << session.dump();
        if (!c.keys.empty()) session.send(c.keys);
        if (c.signal_number != 0) session.send_signal(c.signal_number);

        // "*Break*" at the cursor, then the key prompt from the start of
        // the next row, over the frame.
        const std::vector<std::string> expected =
            ExpectedScreen::main_screen().prompt(c.stopped_line).put(23, 1, kKeyPrompt).rows();
        ASSERT_TRUE(session.pump_until([&] { return session.screen_rows() == expected; }))
            << screen_difference(session, expected);

        // A break is the user's choice, not a failure.
        press_a_key_to_end(session, 0);
        EXPECT_TRUE(session.pump_until([&] {
            return session.screen_rows() == expected && session.cursor() == CursorPosition{24, 1} &&
                   session.cursor_visible();
        })) << screen_difference(session, expected);
        EXPECT_TRUE(same_modes(session.modes_now(), session.modes_before()));
    }
}

}  // namespace
}  // namespace e2e
