// Every way the program ends gives the terminal back as it was found: the
// same modes, the cursor shown, the default colours, no scroll region and
// autowrap on, while the last screen stays where it was.
#include <signal.h>

#include <gtest/gtest.h>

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
    const std::string row_2 = session.row_text(2);
    session.feed_emulator("\x1b[24;1H" + std::string(81, 'w'));
    EXPECT_EQ(session.row_text(24), std::string(80, 'w')) << session.dump();
    EXPECT_EQ(session.row_text(25), "w") << session.dump();
    session.feed_emulator("\n");
    EXPECT_EQ(session.row_text(1), row_2) << session.dump();
}

TEST_F(Exit, EveryWayOutGivesTheTerminalBack) {
    struct Case {
        const char* way;
        std::string keys;
        int signal_number;
        int exit_code;
        int end_signal;
    };
    const Case cases[] = {
        {"q at the command prompt", "q\r", 0, 0, 0},
        {"Q at the command prompt", "Q\r", 0, 0, 0},
        {"SIGTERM", "", SIGTERM, -1, SIGTERM},
        {"SIGHUP", "", SIGHUP, -1, SIGHUP},
        {"a crash (SIGSEGV)", "", SIGSEGV, -1, SIGSEGV},
        {"a signal nobody handles (SIGUSR1)", "", SIGUSR1, -1, SIGUSR1},
        // The break report waits for its key with the cursor hidden.
        {"SIGTERM while the cursor is hidden", "\x03", SIGTERM, -1, SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        PtySession session(directory);
        const std::vector<std::string> shown = at_prompt.rows();
        ASSERT_TRUE(session.pump_until([&] {
            return session.screen_rows() == shown &&
                   session.cursor_shape() == CursorShape::Underline;
        })) << screen_difference(session, shown);
        ASSERT_FALSE(same_modes(session.modes_now(), session.modes_before()))
            << "raw mode is not on: " << describe_modes(session.modes_now());
        ASSERT_FALSE(session.pen_is_default());

        if (!c.keys.empty()) session.send(c.keys);
        if (c.signal_number != 0) {
            if (!c.keys.empty()) {
                ASSERT_TRUE(session.pump_until([&] {
                    return session.row_text(23).starts_with("Hit any key");
                })) << session.dump();
                ASSERT_TRUE(session.wait_until_waiting_for_input()) << session.dump();
                ASSERT_FALSE(session.cursor_visible()) << session.dump();
            }
            session.send_signal(c.signal_number);
        }
        ASSERT_TRUE(session.wait_for_exit()) << session.dump();
        EXPECT_EQ(session.exit_code(), c.exit_code);
        EXPECT_EQ(session.end_signal(), c.end_signal);

        // Shown again, in the terminal's own shape (libvterm's is a block).
        EXPECT_TRUE(session.pump_until([&] {
            return session.cursor_visible() && session.cursor_shape() == CursorShape::Block &&
                   session.pen_is_default();
        })) << session.dump();
        EXPECT_TRUE(same_modes(session.modes_now(), session.modes_before()))
            << "before: " << describe_modes(session.modes_before())
            << "\nafter:  " << describe_modes(session.modes_now());
        EXPECT_FALSE(session.used_alternate_screen());
        // The screen stays as the program left it.
        for (int row = 1; row <= 21; ++row) {
            EXPECT_EQ(session.row_text(row), shown[static_cast<std::size_t>(row - 1)])
                << "row " << row;
        }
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
