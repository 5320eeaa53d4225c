// The program on terminals other than a plain 80 x 25 one: a terminal one
// row short, and standard output (and input) redirected away from it.
#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>

#include "e2e/expected_screen.hpp"
#include "e2e/one_entry_run.hpp"
#include "e2e/pty_session.hpp"
#include "e2e/run_directory.hpp"
#include "support/utf8_text.hpp"

namespace e2e {
namespace {

class TerminalKinds : public OneEntryRun {};

// A rejected command scrolls rows 1 to 24 by one line and asks again on
// row 24; on a terminal of 24 rows that is the whole screen, on one of 25
// row 25 stays blank.
TEST_F(TerminalKinds, RunsAndScrollsOnTerminalsOf25And24Rows) {
    for (int rows : {25, 24}) {
        SCOPED_TRACE(testing::Message() << "80x" << rows);
        LaunchOptions options;
        options.rows = rows;
        PtySession session(directory, options);
        const std::vector<std::string> shown = at_prompt.rows(rows);
        ASSERT_TRUE(session.pump_until([&] {
            return session.screen_rows() == shown && session.cursor() == CursorPosition{22, 22} &&
                   session.cursor_visible();
        })) << screen_difference(session, shown);

        session.send("a,b\r");
        std::vector<std::string> asked_again = ExpectedScreen(at_prompt).put(22, 22, "a,b").rows();
        asked_again.erase(asked_again.begin());
        asked_again.insert(asked_again.begin() + 23, "");
        asked_again[22] = "Redo from start";
        asked_again.resize(static_cast<std::size_t>(rows));
        ASSERT_TRUE(session.pump_until([&] {
            return session.screen_rows() == asked_again &&
                   session.cursor() == CursorPosition{24, 1};
        })) << screen_difference(session, asked_again);

        session.send("q\r");
        ASSERT_TRUE(session.wait_for_exit()) << session.dump();
        EXPECT_EQ(session.exit_code(), 0);
        EXPECT_TRUE(session.pump_until([&] { return session.cursor_visible(); })) << session.dump();
        EXPECT_TRUE(same_modes(session.modes_now(), session.modes_before()));
    }
}

// The text in the locale's character set, as the screen would be: UTF-8
// in a UTF-8 locale, elsewhere each glyph as the set has it, the frame's
// lines as - | + and any other glyph the set lacks as ?.
std::string in_locale_set(const std::string& utf8, std::string_view locale) {
    if (locale.find("UTF-8") != std::string_view::npos) return utf8;
    const bool latin1 = locale.find("8859-1") != std::string_view::npos;
    std::string text;
    for (const char32_t c : testing_support::code_points(utf8)) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c == U'─' || c == U'═') {
            text += '-';
        } else if (c == U'│' || c == U'║') {
            text += '|';
        } else if (c >= 0x2500 && c <= 0x256C) {
            text += '+';
        } else if (latin1 && c <= 0xFF) {
            text += static_cast<char>(c);
        } else {
            text += '?';
        }
    }
    return text;
}

bool locale_exists(const char* name) {
    const locale_t locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return false;
    freelocale(locale);
    return true;
}

TEST_F(TerminalKinds, RedirectedOutputGetsTheFinalScreenAsPlainText) {
    struct Case {
        const char* how;
        Input input;
        Output output;
    };
    const Case cases[] = {
        {"output to a file, keys from the terminal", Input::Terminal, Output::File},
        {"output to a pipe, keys from the terminal", Input::Terminal, Output::Pipe},
        {"input and output through pipes", Input::Pipe, Output::Pipe},
        {"keys from a pipe, output to a file", Input::Pipe, Output::File},
    };
    // An entry with glyphs outside ASCII: é and ë are Latin-1's too, α is
    // not.
    directory.write_file("DIALDIR.DIR", directory_record("Ann Baker", "555-0134", "Default") +
                                            directory_record("Ren\x82"
                                                             "e Zo\x89 \xe0",
                                                             "555-0123", "Default"));
    std::string expected;
    for (const std::string& row : ExpectedScreen(at_prompt)
                                      .entry(2, "Renée Zoë α", "555-0123", "Default")
                                      .put(22, 22, "q")
                                      .rows())
        expected += row + "\n";

    const char* const locales[] = {"C.UTF-8", "en_US.UTF-8", "en_US.ISO-8859-1", "C"};
    for (const char* locale : locales) {
        if (!locale_exists(locale)) {
            ADD_FAILURE() << "the locale " << locale
                          << " is missing here: scripts/install-test-deps generates it (as root)";
            continue;
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.how) + " in " + locale);
            LaunchOptions options;
            options.environment = {{"LANG", locale}, {"LC_ALL", locale}};
            options.input = c.input;
            options.piped_input = "q\r";
            options.output = c.output;
            PtySession session(directory, options);
            if (c.input == Input::Terminal) {
                // Keys typed before raw mode would be the terminal driver's.
                ASSERT_TRUE(session.wait_for_raw_mode()) << describe_modes(session.modes_now());
                session.send("q\r");
            }
            ASSERT_TRUE(session.wait_for_exit()) << session.dump();
            EXPECT_EQ(session.exit_code(), 0);

            const std::string output = session.redirected_output();
            EXPECT_EQ(std::count(output.begin(), output.end(), '\x1b'), 0);
            EXPECT_EQ(output, in_locale_set(expected, locale));
            EXPECT_TRUE(same_modes(session.modes_now(), session.modes_before()))
                << "before: " << describe_modes(session.modes_before())
                << "\nafter:  " << describe_modes(session.modes_now());
        }
    }
}

TEST_F(TerminalKinds, AnOutputPipeWhoseReaderHasGoneStillEndsCleanly) {
    LaunchOptions options;
    options.output = Output::Pipe;
    PtySession session(directory, options);
    ASSERT_TRUE(session.wait_for_raw_mode()) << describe_modes(session.modes_now());
    session.close_output_pipe();
    session.send("q\r");
    ASSERT_TRUE(session.wait_for_exit()) << session.dump();
    EXPECT_EQ(session.exit_code(), 0);
    EXPECT_EQ(session.end_signal(), 0);
    EXPECT_TRUE(same_modes(session.modes_now(), session.modes_before()))
        << "before: " << describe_modes(session.modes_before())
        << "\nafter:  " << describe_modes(session.modes_now());
}

}  // namespace
}  // namespace e2e
