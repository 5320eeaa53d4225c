// Every way the program ends gives the terminal back as it was found: the
// same modes, the cursor shown, the default colours, no scroll region and
// autowrap on, while the last screen stays where it was; and each ends
// with the status that tells whoever started it how it went.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/expected_screen.hpp"
#include "e2e/one_entry_run.hpp"
#include "e2e/pty_session.hpp"

namespace e2e {
namespace {

class Exit : public OneEntryRun {};

// What a shell writes next behaves as on a terminal nobody changed: a
// line longer than the row wraps, and a line feed on the last row scrolls
// the whole screen.
void expect_plain_terminal_left(PtySession& session) {
    const int last = session.rows();
    const std::string row_2 = session.row_text(2);
    session.feed_emulator("\x1b[" + std::to_string(last - 1) + ";1H" +
                          std::string(static_cast<std::size_t>(session.columns()) + 1, 'w'));
    EXPECT_EQ(session.row_text(last - 1),
              std::string(static_cast<std::size_t>(session.columns()), 'w'))
        << session.dump();
    EXPECT_EQ(session.row_text(last), "w") << session.dump();
    session.feed_emulator("\n");
    EXPECT_EQ(session.row_text(1), row_2) << session.dump();
}

// A VOXIMARK of the test's own, alone on the PATH, that says nothing and
// ends as `body` makes it; an empty body leaves no VOXIMARK to find.
void dialler_that(const ScratchDirectory& directory, LaunchOptions& options,
                  std::string_view body) {
    std::filesystem::create_directory(directory.file("bin"));
    if (!body.empty()) directory.write_script("bin/VOXIMARK", "#!/bin/sh\n" + std::string(body));
    options.environment.emplace_back("PATH", directory.file("bin").string());
    options.environment.emplace_back("COMSPEC", std::nullopt);
}

constexpr std::string_view kDiallerNotFound =
    "tonequil: the page was not sent: VOXIMARK is not on the PATH (status 127)\n"
    "tonequil: install it (make install, or the tonequil package) or add its directory to "
    "PATH\n";

// Every way out, with its exit status: the user's own choices end with 0,
// a page with the status the command interpreter gave it (as a shell
// reports it), a run-time error with 1, and a signal that ends the program
// ends it by that signal. Each gives the terminal back.
TEST_F(Exit, EveryWayOutGivesTheTerminalBack) {
    using Prepare = std::function<void(const ScratchDirectory&, LaunchOptions&)>;
    using AtPrompt = std::function<void(const ScratchDirectory&)>;
    struct Case {
        const char* way;
        std::string keys = "";
        int exit_code = 0;
        // The signal sent, and the one that ended the program.
        int signal_number = 0;
        int end_signal = 0;
        Prepare prepare = nullptr;
        // Done once the main screen waits at the command prompt.
        AtPrompt at_prompt_then = nullptr;
        // A report that waits for a key (or the signal) before the end.
        bool report = false;
        // Rows the screen has scrolled by the end.
        int scrolled = 0;
        // What standard error holds; nothing at all when empty.
        std::vector<std::string> error_holds = {};
        // Started on a terminal too small for the screen: the notice shows.
        bool too_small = false;
        // The terminal was handed to the command interpreter on the way.
        bool hands_off = false;
    };
    const Case cases[] = {
        {.way = "q at the command prompt", .keys = "q\r"},
        {.way = "Q at the command prompt", .keys = "Q\r"},
        {.way = "a Page aborted, then q", .keys = "p\r\rq\r"},
        {.way = "a Page of an entry the file no longer holds",
         .keys = "1\r",
         .at_prompt_then = [](const ScratchDirectory& d) { d.write_file("DIALDIR.DIR", ""); }},
        {.way = "a Page the dialler ended with 0",
         .keys = "1\r",
         .prepare = [](const ScratchDirectory& d,
                       LaunchOptions& o) { dialler_that(d, o, "exit 0\n"); },
         .hands_off = true},
        {.way = "a Page the dialler ended with 3",
         .keys = "1\r",
         .exit_code = 3,
         .prepare = [](const ScratchDirectory& d,
                       LaunchOptions& o) { dialler_that(d, o, "exit 3\n"); },
         .hands_off = true},
        {.way = "a Page with no VOXIMARK on the PATH",
         .keys = "1\r",
         .exit_code = 127,
         .prepare = [](const ScratchDirectory& d, LaunchOptions& o) { dialler_that(d, o, ""); },
         .error_holds = {"VOXIMARK: not found\n", std::string(kDiallerNotFound)},
         .hands_off = true},
        {.way = "a Page whose dialler SIGTERM ended",
         .keys = "1\r",
         .exit_code = 128 + SIGTERM,
         .prepare = [](const ScratchDirectory& d,
                       LaunchOptions& o) { dialler_that(d, o, "kill -TERM $$\nsleep 5\n"); },
         .hands_off = true},
        {.way = "a fatal error (DIALDIR.DIR gone before a Page)",
         .keys = "1\r",
         .exit_code = 1,
         .at_prompt_then =
             [](const ScratchDirectory& d) { std::filesystem::remove(d.file("DIALDIR.DIR")); },
         .error_holds = {"tonequil: could not open DIALDIR.DIR"},
         .hands_off = true},
        {.way = "the fatal report after an error in the handler",
         .keys = "1\r",
         .exit_code = 1,
         .prepare =
             [](const ScratchDirectory& d, LaunchOptions& o) {
                 o.environment.emplace_back("COMSPEC", d.file("no-such-shell").string());
             },
         .report = true,
         .scrolled = 3,
         .error_holds = {"tonequil: could not start the command interpreter"},
         .hands_off = true},
        {.way = "the break report", .keys = "\x03", .report = true},
        {.way = "Ctrl+C at the too-small notice",
         .keys = "\x03",
         .prepare =
             [](const ScratchDirectory&, LaunchOptions& o) {
                 o.rows = 20;
                 o.columns = 60;
             },
         .too_small = true},
        {.way = "SIGTERM", .exit_code = -1, .signal_number = SIGTERM, .end_signal = SIGTERM},
        {.way = "SIGHUP", .exit_code = -1, .signal_number = SIGHUP, .end_signal = SIGHUP},
        {.way = "a crash (SIGSEGV)",
         .exit_code = -1,
         .signal_number = SIGSEGV,
         .end_signal = SIGSEGV},
        {.way = "a signal nobody handles (SIGUSR1)",
         .exit_code = -1,
         .signal_number = SIGUSR1,
         .end_signal = SIGUSR1},
        // The break report waits for its key with the cursor hidden.
        {.way = "SIGTERM while the cursor is hidden",
         .keys = "\x03",
         .exit_code = -1,
         .signal_number = SIGTERM,
         .end_signal = SIGTERM,
         .report = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        ScratchDirectory run_directory;
        run_directory.write_file("TONEQUIL.CFG", kConfiguration);
        run_directory.write_file("DIALDIR.DIR",
                                 directory_record("Ann Baker", "555-0134", "Default"));
        LaunchOptions options;
        options.error_output = ErrorOutput::File;
        if (c.prepare) c.prepare(run_directory, options);
        PtySession session(run_directory, options);
        const std::vector<std::string> shown = at_prompt.rows();
        if (c.too_small) {
            ASSERT_TRUE(session.pump_until([&] {
                return session.row_text(1).starts_with("Tonequil needs 80 x 24");
            })) << session.dump();
            ASSERT_TRUE(session.wait_until_waiting_for_input()) << session.dump();
        } else {
            ASSERT_TRUE(session.pump_until([&] {
                return session.screen_rows() == shown &&
                       session.cursor_shape() == CursorShape::Underline;
            })) << screen_difference(session, shown);
            ASSERT_FALSE(session.pen_is_default());
        }
        ASSERT_FALSE(same_modes(session.modes_now(), session.modes_before()))
            << "raw mode is not on: " << describe_modes(session.modes_now());
        if (c.at_prompt_then) c.at_prompt_then(run_directory);

        if (!c.keys.empty()) session.send(c.keys);
        if (c.report) {
            ASSERT_TRUE(session.pump_until([&] {
                return session.row_starting_with("Hit any key") != 0;
            })) << session.dump();
            ASSERT_TRUE(session.wait_until_waiting_for_input()) << session.dump();
            ASSERT_FALSE(session.cursor_visible()) << session.dump();
            if (c.signal_number == 0) session.send("x");
        }
        if (c.signal_number != 0) session.send_signal(c.signal_number);
        ASSERT_TRUE(session.wait_for_exit()) << session.dump();
        EXPECT_EQ(session.exit_code(), c.exit_code) << session.error_output();
        EXPECT_EQ(session.end_signal(), c.end_signal);

        // Shown again, in the terminal's own shape (libvterm's is a block),
        // after a hand-off too.
        EXPECT_TRUE(session.pump_until([&] {
            return session.cursor_visible() && session.cursor_shape() == CursorShape::Block &&
                   session.pen_is_default();
        })) << session.dump();
        EXPECT_TRUE(same_modes(session.modes_now(), session.modes_before()))
            << "before: " << describe_modes(session.modes_before())
            << "\nafter:  " << describe_modes(session.modes_now());
        EXPECT_FALSE(session.used_alternate_screen());
        // The screen stays as the program left it.
        if (c.too_small) {
            EXPECT_EQ(session.row_text(1), "Tonequil needs 80 x 24; this terminal is 60 x 20");
        } else {
            for (int row = 1; row <= 21 - c.scrolled; ++row) {
                EXPECT_EQ(session.row_text(row),
                          shown[static_cast<std::size_t>(row - 1 + c.scrolled)])
                    << "row " << row;
            }
        }
        const std::string error_output = session.error_output();
        if (c.error_holds.empty()) {
            EXPECT_EQ(error_output, "");
        }
        for (const std::string& part : c.error_holds)
            EXPECT_NE(error_output.find(part), std::string::npos) << error_output;
        expect_plain_terminal_left(session);
    }
}

TEST_F(Exit, QuitLeavesTheScreenWithTheCursorBelowThePrompt) {
    PtySession session(directory);
    const std::vector<std::string> shown = at_prompt.rows();
    ASSERT_TRUE(session.pump_until([&] { return session.screen_rows() == shown; }))
        << screen_difference(session, shown);
    session.send("q\r");
    ASSERT_TRUE(session.wait_for_exit()) << session.dump();
    const std::vector<std::string> left = ExpectedScreen(at_prompt).put(22, 22, "q").rows();
    EXPECT_TRUE(session.pump_until([&] {
        return session.screen_rows() == left && session.cursor() == CursorPosition{23, 1} &&
               session.cursor_visible();
    })) << screen_difference(session, left);
    EXPECT_EQ(session.exit_code(), 0);
}

}  // namespace
}  // namespace e2e
