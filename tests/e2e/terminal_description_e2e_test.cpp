// The program on the terminals it meets: what TERM's terminfo description
// and the locale's character set allow, the refusal where no screen can be
// shown, typing in a Latin-1 locale, and a terminal too small.
#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "e2e/expected_screen.hpp"
#include "e2e/one_entry_run.hpp"
#include "e2e/pty_session.hpp"

namespace e2e {
namespace {

class TerminalDescriptions : public OneEntryRun {
  protected:
    static constexpr const char* kTooSmallNotice =
        "Tonequil needs 80 x 24; this terminal is 60 x 20";
    // The program started on a terminal of 60 x 20: true once it shows
    // that it is too small.
    bool starts_too_small() {
        LaunchOptions options;
        options.rows = 20;
        options.columns = 60;
        PtySession& started = too_small.emplace(directory, options);
        return started.pump_until([&] { return started.row_text(1) == kTooSmallNotice; });
    }

    std::optional<PtySession> too_small;
};

constexpr const char* kLatin1Locale = "en_US.ISO-8859-1";

// The Latin-1 locale exists on this machine (scripts/install-test-deps,
// which make check runs, generates it).
bool latin1_locale_exists() {
    const locale_t locale = newlocale(LC_CTYPE_MASK, kLatin1Locale, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return false;
    freelocale(locale);
    return true;
}

constexpr const char* kLatin1LocaleMissing =
    "the locale en_US.ISO-8859-1 is missing here: scripts/install-test-deps generates it (as "
    "root)";

std::string cell_text(const Cell& c) {
    return "U+" + std::to_string(static_cast<unsigned>(c.glyph)) + " fg " +
           std::to_string(c.foreground) + " bg " + std::to_string(c.background) +
           (c.blink ? " blink" : "");
}

// Blanks look alike in any foreground: only their background counts
// (a terminal without bce gets its blanks written in whatever foreground
// is current, one with it erased in another).
bool same_cell(const Cell& a, const Cell& b) {
    const auto blank = [](const Cell& c) { return c.glyph == U' ' || c.glyph == 0; };
    if (blank(a) && blank(b)) return a.background == b.background;
    return a.glyph == b.glyph && a.foreground == b.foreground && a.background == b.background &&
           a.blink == b.blink;
}

// Every (TERM, locale) shows the very screen the xterm in UTF-8 shows,
// glyph and colours, cell for cell: the frame through the line-drawing
// set where the locale is not UTF-8 (never in UTF-8), everything else in
// the locale's own set.
TEST_F(TerminalDescriptions, TheMainScreenIsTheSameOnEveryTerminalInEveryLocale) {
    if (!latin1_locale_exists()) GTEST_SKIP() << kLatin1LocaleMissing;
    PtySession reference(directory);
    const std::vector<std::string> shown = at_prompt.rows();
    ASSERT_TRUE(reference.pump_until([&] { return reference.screen_rows() == shown; }))
        << screen_difference(reference, shown);

    struct Case {
        const char* term;
        const char* locale;
        bool utf8;
    };
    const Case cases[] = {
        {"xterm-256color", "C.UTF-8", true},
        {"xterm-256color", "C", false},
        {"tmux-256color", "C.UTF-8", true},
        {"tmux-256color", "C", false},
        {"screen", "C.UTF-8", true},
        {"screen", "C", false},
        {"linux", "C.UTF-8", true},
        {"linux", "C", false},
        {"xterm-256color", kLatin1Locale, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term) + " in " + c.locale);
        LaunchOptions options;
        options.environment = {{"TERM", c.term}, {"LANG", c.locale}, {"LC_ALL", c.locale}};
        options.utf8_terminal = c.utf8;
        PtySession session(directory, options);
        ASSERT_TRUE(session.pump_until([&] {
            return session.screen_rows() == shown && session.cursor() == CursorPosition{22, 22};
        })) << screen_difference(session, shown);
        for (int row = 1; row <= 25; ++row)
            for (int column = 1; column <= 80; ++column) {
                const Cell want = reference.cell(row, column);
                const Cell got = session.cell(row, column);
                EXPECT_TRUE(same_cell(want, got))
                    << "row " << row << " column " << column << ": " << cell_text(got)
                    << ", expected " << cell_text(want);
            }
        const std::string& bytes = session.terminal_bytes();
        if (c.utf8) {
            // UTF-8 terminals may ignore the line-drawing set: never used.
            EXPECT_EQ(bytes.find("\x1b(0"), std::string::npos);
            EXPECT_EQ(bytes.find('\x0e'), std::string::npos);
        } else {
            EXPECT_TRUE(std::none_of(bytes.begin(), bytes.end(), [](char b) {
                return static_cast<unsigned char>(b) >= 0x80;
            })) << "this screen has nothing outside ASCII but the frame";
        }
        session.send("q\r");
        ASSERT_TRUE(session.wait_for_exit()) << session.dump();
        EXPECT_EQ(session.exit_code(), 0);
        EXPECT_TRUE(same_modes(session.modes_now(), session.modes_before()));
    }
}

// Where the terminal cannot show the screen, one line on standard error
// says why and what to do; nothing is changed: no terminal mode, no file.
TEST_F(TerminalDescriptions, RefusesWithAReasonWhereNoScreenCanBeShown) {
    // Most often a terminal emulator is in use and TERM has not said which,
    // or names one the installed descriptions lack.
    const std::string name_the_type =
        "; set TERM to the terminal's type, as in TERM=xterm-256color tonequil (Debian's "
        "ncurses-term package describes more terminals), or redirect its input and output for "
        "plain text\n";
    struct Case {
        const char* what;
        std::optional<std::string> term;
        std::string said;
    };
    const Case cases[] = {
        {"TERM unset", std::nullopt,
         "tonequil: TERM is not set, so the terminal's abilities are unknown" + name_the_type},
        {"TERM empty", "",
         "tonequil: TERM is not set, so the terminal's abilities are unknown" + name_the_type},
        {"a dumb terminal", "dumb",
         "tonequil: TERM=dumb lacks cursor addressing (cup) and clearing the screen (clear); "
         "start it in a terminal emulator or set TERM to the one in use, as in "
         "TERM=xterm-256color tonequil, or redirect its input and output for plain text\n"},
        {"a terminal terminfo does not know", "no-such-terminal",
         "tonequil: TERM=no-such-terminal is not a terminal terminfo knows" + name_the_type},
    };
    ScratchDirectory empty;
    empty.write_file("TONEQUIL.CFG", kConfiguration);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LaunchOptions options;
        options.environment = {{"TERM", c.term}};
        options.error_output = ErrorOutput::File;
        PtySession session(empty, options);
        ASSERT_TRUE(session.wait_for_exit()) << session.dump();
        EXPECT_EQ(session.exit_code(), 1);
        EXPECT_EQ(session.error_output(), c.said);
        // Whatever reached the terminal before the end is read by now.
        session.pump_until([] { return false; }, std::chrono::milliseconds(100));
        EXPECT_EQ(session.terminal_bytes(), "");
        EXPECT_TRUE(same_modes(session.modes_now(), session.modes_before()));
        EXPECT_FALSE(empty.has_file("DIALDIR.DIR"));
    }
}

// With input and output redirected, TERM does not matter: the plain-text
// mode runs as ever.
TEST_F(TerminalDescriptions, RedirectedRunsWhateverTermSays) {
    LaunchOptions options;
    options.environment = {{"TERM", "dumb"}};
    options.input = Input::Pipe;
    options.piped_input = "q\r";
    options.output = Output::Pipe;
    PtySession session(directory, options);
    ASSERT_TRUE(session.wait_for_exit()) << session.dump();
    EXPECT_EQ(session.exit_code(), 0);
    EXPECT_TRUE(session.redirected_output().starts_with(at_prompt.rows()[0]));
}

// In a Latin-1 locale typed bytes are Latin-1 characters, stored as their
// code page 437 bytes (é 0x82, ë 0x89) and shown in Latin-1 again; one
// that code page 437 lacks (þ) is refused with a beep.
TEST_F(TerminalDescriptions, TypedLatin1CharactersAreStoredAsTheirCodePage437Bytes) {
    if (!latin1_locale_exists()) GTEST_SKIP() << kLatin1LocaleMissing;
    LaunchOptions options;
    options.environment = {{"LANG", kLatin1Locale}, {"LC_ALL", kLatin1Locale}};
    options.utf8_terminal = false;
    PtySession session(directory, options);
    ASSERT_TRUE(session.pump_until([&] { return session.screen_rows() == at_prompt.rows(); }))
        << screen_difference(session, at_prompt.rows());
    session.send("a\r");
    ASSERT_TRUE(session.pump_until([&] {
        return session.row_text(22).find("Enter Person's Name") != std::string::npos;
    })) << session.dump();
    const int bells = session.bells();
    session.send(
        "Ren\xe9"
        "e Zo\xeb\xfe");
    ASSERT_TRUE(session.pump_until([&] {
        return session.row_text(22).find("Name (Enter)=Abort: Renée Zoë  ") != std::string::npos &&
               session.bells() == bells + 1;
    })) << session.dump();
    session.send("\r555-0123\r\r");
    const ExpectedScreen added =
        ExpectedScreen(at_prompt).entry(2, "Renée Zoë", "555-0123", "Default");
    ASSERT_TRUE(session.pump_until([&] { return session.screen_rows() == added.rows(); }))
        << screen_difference(session, added.rows());
    EXPECT_EQ(directory.read_file("DIALDIR.DIR"),
              directory_record("Ann Baker", "555-0134", "Default") + directory_record("Ren\x82"
                                                                                      "e Zo\x89",
                                                                                      "555-0123",
                                                                                      "Default"));
    session.send("q\r");
    ASSERT_TRUE(session.wait_for_exit()) << session.dump();
}

// Too small: the notice at 60 x 20, and after a resize to 80 x 25 the
// screen as it stands, with what was typed meanwhile.
TEST_F(TerminalDescriptions, ATerminalTooSmallSaysSoAndKeepsWhatIsTyped) {
    ASSERT_TRUE(starts_too_small()) << too_small->dump();
    PtySession& session = *too_small;
    session.send("xyz");
    ASSERT_TRUE(session.wait_until_waiting_for_input()) << session.dump();
    EXPECT_EQ(session.row_text(1), kTooSmallNotice);

    session.resize(25, 80);
    const std::vector<std::string> typed = ExpectedScreen(at_prompt).put(22, 22, "xyz").rows();
    ASSERT_TRUE(session.pump_until([&] {
        return session.screen_rows() == typed && session.cursor() == CursorPosition{22, 25};
    })) << screen_difference(session, typed);
    session.send("\x1b");
    ASSERT_TRUE(session.pump_until([&] { return session.screen_rows() == at_prompt.rows(); }))
        << screen_difference(session, at_prompt.rows());
    session.send("q\r");
    ASSERT_TRUE(session.wait_for_exit()) << session.dump();
    EXPECT_EQ(session.exit_code(), 0);
}

// Ctrl+C at the notice stops the program as Ctrl+Break does; the break
// report waits for no key there, where nobody can read it, and the notice
// stays with the cursor on the line below it for the shell.
TEST_F(TerminalDescriptions, CtrlCAtTheTooSmallNoticeEndsTheProgram) {
    ASSERT_TRUE(starts_too_small()) << too_small->dump();
    PtySession& session = *too_small;
    session.send("xyz\x03");
    ASSERT_TRUE(session.wait_for_exit()) << session.dump();
    EXPECT_EQ(session.exit_code(), 0);
    EXPECT_TRUE(session.pump_until([&] {
        return session.cursor() == CursorPosition{2, 1} && session.cursor_visible();
    })) << session.dump();
    EXPECT_EQ(session.row_text(1), kTooSmallNotice);
    EXPECT_TRUE(same_modes(session.modes_now(), session.modes_before()));
    EXPECT_EQ(directory.read_file("DIALDIR.DIR"),
              directory_record("Ann Baker", "555-0134", "Default"));
}

}  // namespace
}  // namespace e2e
