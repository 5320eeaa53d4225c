// The line editor at the command prompt as a terminal shows it: the keys
// arrive as the bytes xterm sends, and each test looks at the echoed line,
// the cursor and its shape, and the bell.
#include <gtest/gtest.h>

#include "e2e/expected_screen.hpp"
#include "e2e/pty_session.hpp"
#include "e2e/run_directory.hpp"

namespace e2e {
namespace {

// The command prompt "Tonequil Command: " ends in column 21; typing
// starts in column 22.
constexpr int kTypingColumn = 22;

class LineEditor : public ::testing::Test {
  protected:
    void SetUp() override { directory.write_file("TONEQUIL.CFG", kConfiguration); }

    // Starts the program and waits for the command prompt.
    void start(PtySession& session) {
        const std::vector<std::string> shown = at_prompt.rows();
        ASSERT_TRUE(session.pump_until([&] {
            return session.screen_rows() == shown && session.cursor_visible();
        })) << screen_difference(session, shown);
    }

    ScratchDirectory directory;
    const ExpectedScreen at_prompt = ExpectedScreen::main_screen();
};

TEST_F(LineEditor, EditingKeysChangeTheLineAndTheCursor) {
    struct Case {
        const char* what;
        std::string keys;
        std::string line;  // as shown from column 22
        int cursor_position;
        CursorShape shape = CursorShape::Underline;
    };
    const Case cases[] = {
        {"typed text", "abc", "abc", 3},
        {"Backspace (DEL)", "abc\x7f", "ab", 2},
        {"Backspace (BS)", "abc\x08", "ab", 2},
        {"Left twice, then overwrite", "abc\x1b[D\x1b[DX", "aXc", 2},
        {"Left in the SS3 form", "abc\x1bOD\x1bOD", "abc", 1},
        {"Home (CSI H)", "abc\x1b[H", "abc", 0},
        {"Home (CSI 1~), then End (CSI F)", "abc\x1b[1~\x1b[F", "abc", 3},
        {"Home, then End (CSI 4~)", "abc\x1b[H\x1b[4~", "abc", 3},
        {"Home, then Right", "abc\x1b[H\x1b[C", "abc", 1},
        {"Right at the end appends a space", "ab\x1b[C", "ab", 3},
        {"Ins inserts, with the block cursor", "abc\x1b[H\x1b[2~X", "Xabc", 1, CursorShape::Block},
        {"Ins twice is overwrite again", "abc\x1b[H\x1b[2~\x1b[2~X", "Xbc", 1},
        {"Left switches insert off", "ab\x1b[2~\x1b[DX", "aX", 2},
        {"Del (CSI 3~) at the start", "abc\x1b[H\x1b[3~", "bc", 0},
        {"Ctrl+End (CSI 1;5F) deletes to the end", "abc\x1b[H\x1b[C\x1b[1;5F", "a", 1},
        {"Ctrl+Left (CSI 1;5D) to the word start", "ab cd\x1b[1;5D", "ab cd", 3},
        {"Tab to the next multiple of 8", "abc\t", "abc", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtySession session(directory);
        start(session);
        session.send(c.keys);
        const std::vector<std::string> shown =
            ExpectedScreen(at_prompt).put(22, kTypingColumn, c.line).rows();
        const CursorPosition at{22, kTypingColumn + c.cursor_position};
        EXPECT_TRUE(session.pump_until([&] {
            return session.screen_rows() == shown && session.cursor() == at &&
                   session.cursor_shape() == c.shape;
        })) << screen_difference(session, shown);
        EXPECT_TRUE(session.cursor_visible());
        EXPECT_EQ(session.bells(), 0);
    }
}

TEST_F(LineEditor, EscAloneErasesTheLine) {
    PtySession session(directory);
    start(session);
    session.send("abc");
    const std::vector<std::string> typed_abc = ExpectedScreen(at_prompt).put(22, 22, "abc").rows();
    ASSERT_TRUE(session.pump_until([&] { return session.screen_rows() == typed_abc; }))
        << screen_difference(session, typed_abc);
    // Nothing follows the ESC, so it is the Esc key, not a sequence's start.
    session.send("\x1b");
    const std::vector<std::string> erased = at_prompt.rows();
    ASSERT_TRUE(session.pump_until([&] {
        return session.screen_rows() == erased && session.cursor() == CursorPosition{22, 22};
    })) << screen_difference(session, erased);
    session.send("z");
    const std::vector<std::string> typed = ExpectedScreen(at_prompt).put(22, 22, "z").rows();
    EXPECT_TRUE(session.pump_until([&] {
        return session.screen_rows() == typed && session.cursor() == CursorPosition{22, 23};
    })) << screen_difference(session, typed);
    EXPECT_EQ(session.bells(), 0);
}

TEST_F(LineEditor, TheLineHoldsAtMost255BytesAndBeepsAtThe256th) {
    PtySession session(directory);
    start(session);
    session.send(std::string(255, 'x'));
    // 59 bytes fill row 22 from column 22 (over the frame in column 78),
    // 80 each fill rows 23 and 24, and the line end at the end of row 24
    // scrolls rows 1 to 24 up by one before the last 36.
    std::vector<std::string> wrapped = at_prompt.rows();
    wrapped.erase(wrapped.begin());
    wrapped.insert(wrapped.begin() + 23, "");
    wrapped[20] = " │ Tonequil Command: " + std::string(59, 'x');
    wrapped[21] = std::string(80, 'x');
    wrapped[22] = std::string(80, 'x');
    wrapped[23] = std::string(36, 'x');
    wrapped[24] = "";
    ASSERT_TRUE(session.pump_until([&] {
        return session.screen_rows() == wrapped && session.cursor() == CursorPosition{24, 37};
    })) << screen_difference(session, wrapped);
    EXPECT_EQ(session.bells(), 0);

    session.send("y");
    EXPECT_TRUE(session.pump_until([&] { return session.bells() == 1; })) << session.dump();
    // The refused byte changed nothing; the next key is still taken.
    session.send("\x7f");
    wrapped[23] = std::string(35, 'x');
    EXPECT_TRUE(session.pump_until([&] {
        return session.screen_rows() == wrapped && session.cursor() == CursorPosition{24, 36};
    })) << screen_difference(session, wrapped);
    EXPECT_EQ(session.bells(), 1);
}

}  // namespace
}  // namespace e2e
