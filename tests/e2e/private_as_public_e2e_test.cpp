// A terminal that reads the program's private sequences as their public
// namesakes (CSI ? u as CSI u, the restore of a saved cursor) shows the
// same screen as one that reads them as sent: at the first screen, after
// Help and back, and after a page and the end, every cell, the cursor and
// the pen are alike. No query may move the cursor or change the pen.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "e2e/one_entry_run.hpp"
#include "e2e/pty_session.hpp"

namespace e2e {
namespace {

// Everything a user sees: each row's glyphs and colours, the cursor and
// its shape, and whether what comes next is drawn in the default colours.
std::string look(const PtySession& session) {
    std::string text;
    for (int row = 1; row <= session.rows(); ++row) {
        text += session.row_text(row) + "\n";
        for (int column = 1; column <= session.columns(); ++column) {
            const Cell cell = session.cell(row, column);
            text += std::to_string(cell.foreground) + "/" + std::to_string(cell.background) +
                    (cell.blink ? "b " : " ");
        }
        text += "\n";
    }
    const CursorPosition cursor = session.cursor();
    text += "cursor " + std::to_string(cursor.row) + "," + std::to_string(cursor.column) +
            (session.cursor_visible() ? " shown" : " hidden") + " shape " +
            std::to_string(static_cast<int>(session.cursor_shape())) +
            (session.pen_is_default() ? " default pen" : " program's pen");
    return text;
}

class PrivateAsPublicRun : public OneEntryRun {};

TEST_F(PrivateAsPublicRun, ShowsWhatATerminalReadingThemAsSentShows) {
    LaunchOptions as_sent;
    as_sent.environment = dry_run_dialler_environment();
    LaunchOptions as_public = as_sent;
    as_public.private_sequences = PrivateSequences::ReadAsPublic;
    PtySession reference(directory, as_sent);
    PtySession session(directory, as_public);

    const auto at_prompt_again = [&](const PtySession& s) {
        return s.screen_rows() == at_prompt.rows() && s.cursor_visible() &&
               s.cursor_shape() == CursorShape::Underline;
    };
    struct Step {
        const char* where;
        std::string keys;  // sent to get there
        std::function<bool(const PtySession&)> reached;
    };
    const Step steps[] = {
        {"the first screen", "", at_prompt_again},
        {"Help", "h\r",
         [](const PtySession& s) {
             return s.row_text(22).starts_with(" │  Press (Enter) to continue") &&
                    s.cursor() == CursorPosition{23, 1} && s.cursor_visible();
         }},
        {"back from Help", "\r", at_prompt_again},
        {"a page and the end", "1\r",
         [](const PtySession& s) {
             return s.exited() && s.row_starting_with("outcome: ") != 0 && s.cursor_visible() &&
                    s.pen_is_default();
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.where);
        reference.send(step.keys);
        session.send(step.keys);
        ASSERT_TRUE(reference.pump_until([&] { return step.reached(reference); }))
            << reference.dump();
        if (!reference.exited()) {
            ASSERT_TRUE(reference.wait_until_waiting_for_input());
        }
        const std::string expected = look(reference);
        EXPECT_TRUE(session.pump_until([&] { return look(session) == expected; }))
            << "read as public:\n"
            << look(session) << "\nread as sent:\n"
            << expected;
    }
    // Both end the same way: with the dialler's status.
    ASSERT_TRUE(reference.wait_for_exit()) << reference.dump();
    ASSERT_TRUE(session.wait_for_exit()) << session.dump();
    EXPECT_EQ(session.exit_code(), reference.exit_code());
}

}  // namespace
}  // namespace e2e
