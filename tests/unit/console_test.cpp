// The console's screen rules and line input, checked on the screen model
// through a scripted terminal.
#include "console/console.hpp"
#include "console/stop_requested.hpp"
#include "terminal/printer_echo.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/scripted_terminal.hpp"
#include "values/run_error.hpp"

namespace {

using console::Console;
using console::LineEnd;
using console::Position;
using testing_support::ScriptedTerminal;
using values::ErrorNumber;
using values::RunError;

class ConsoleTest : public ::testing::Test {
  protected:
    ScriptedTerminal terminal;
    terminal::PrinterEcho printer{"/nonexistent/printer"};
    Console console{terminal, printer};

    const console::Screen& screen() const { return console.screen(); }
    Position cursor() const { return screen().cursor; }
    std::string row(int r) const { return screen().row_text(r); }
};

// Fails when nothing is raised or the error number differs. An exception of another type is not
// caught here and fails the test itself.
void expect_illegal_function_call(const std::function<void()>& operation) {
    try {
        operation();
        ADD_FAILURE() << "no error raised";
    } catch (const RunError& error) {
        EXPECT_EQ(error.number, ErrorNumber::IllegalFunctionCall);
    }
}

TEST_F(ConsoleTest, PrintTextPlacesAnItemThatFitsOrStartsItOnTheNextRow) {
    struct Case {
        int column;
        std::size_t length;
        Position first;  // where the first byte lands
        Position after;  // the cursor afterwards
    };
    // Column 81 stands for a full row: column 80 is written, but the cursor has not gone down yet.
    // From column 4, 77 bytes end there (4 + 77 = 81). The 100 bytes are longer than a row, so
    // they start where they are and wrap, 80 on row 5 and 20 on row 6.
    const Case cases[] = {
        {4, 77, {5, 4}, {5, 81}},   // ends in column 80, row stays full
        {62, 20, {6, 1}, {6, 21}},  // 19 columns left: starts on the next row
        {62, 19, {5, 62}, {5, 81}}, {1, 100, {5, 1}, {6, 21}},  // wraps after 80
        {1, 0, {5, 1}, {5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << ", " << c.length << " bytes");
        console.clear_screen();
        console.position_cursor(5, c.column);
        console.print_text(std::string(c.length, 'x'));
        EXPECT_EQ(cursor(), c.after);
        // An empty text writes no cell, so there is no first byte to look for.
        if (c.length > 0) {
            EXPECT_EQ(screen().cell(c.first.row, c.first.column).byte, 'x');
        }
    }
}

// The text fills columns 4 to 80 and leaves the cursor in column 81. The line end uses up that
// pending move; moving for both would end on row 5.
TEST_F(ConsoleTest, ALineEndFromAFullRowMovesDownOnce) {
    console.position_cursor(3, 4);
    console.print_text(std::string(77, 'x'), LineEnd::Yes);
    EXPECT_EQ(cursor(), (Position{4, 1}));
}

TEST_F(ConsoleTest, LineEndsOnRows24And25ScrollRows1To24Only) {
    console.position_cursor(1, 1);
    console.print_text("top");
    console.position_cursor(24, 1);
    console.print_text("bottom");
    console.position_cursor(25, 1);
    console.print_text("last row");
    console.position_cursor(24, 10);
    // The line end on row 24 scrolls: "top" is lost from row 1 and "bottom" goes to row 23, while
    // row 25 lies outside the scrolled area.
    console.print_text("", LineEnd::Yes);
    EXPECT_EQ(cursor(), (Position{24, 1}));
    EXPECT_EQ(row(23), "bottom");
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(row(25), "last row");
    EXPECT_EQ(row(1), "");

    // A line end on row 25 scrolls the same rows and moves the cursor up to row 24, not down.
    console.position_cursor(25, 20);
    console.print_text("", LineEnd::Yes);
    EXPECT_EQ(cursor(), (Position{24, 1}));
    EXPECT_EQ(row(22), "bottom");
    EXPECT_EQ(row(25), "last row");
}

// The first character fills the last cell without scrolling. The second one has to go on, so rows
// 1 to 24 scroll, "above" goes from row 23 to 22, and "b" lands in (24, 1).
TEST_F(ConsoleTest, TheSecondCharacterAfterRow25Column80ScrollsAndLandsOnRow24) {
    console.position_cursor(23, 1);
    console.print_text("above");
    console.position_cursor(25, 80);
    console.print_text("a");
    EXPECT_EQ(screen().cell(25, 80).byte, 'a');
    console.print_text("b");
    EXPECT_EQ(screen().cell(24, 1).byte, 'b');
    EXPECT_EQ(row(22), "above");
    EXPECT_EQ(screen().cell(25, 80).byte, 'a');
}

TEST_F(ConsoleTest, SetColourChecksItsRangesAndKeepsWhatIsNotGiven) {
    // 28 is 16 + 12: the 16 becomes the blink bit 0x80, 12 is the low digit 0xC, and background 1
    // gives 0x10, together 0x9C.
    console.set_colour(28, 1);
    EXPECT_EQ(console.attribute(), 0x9C);  // light red on blue, blinking
    console.set_colour(3);
    EXPECT_EQ(console.attribute(), 0x13);  // the background stays blue
    console.set_colour(std::nullopt, 9);
    EXPECT_EQ(console.attribute(), 0x13);  // background 9 shows as 1
    // Colours go up to 31 and backgrounds up to 15, though a background keeps just its low three
    // bits. A refused call leaves the attribute as it was.
    expect_illegal_function_call([&] { console.set_colour(32); });
    expect_illegal_function_call([&] { console.set_colour(std::nullopt, 16); });
    expect_illegal_function_call([&] { console.set_colour(-1); });
    EXPECT_EQ(console.attribute(), 0x13);
}

TEST_F(ConsoleTest, PositionCursorChecksItsRangesAndKeepsWhatIsNotGiven) {
    console.position_cursor(10, 20);
    console.position_cursor(12, std::nullopt);
    EXPECT_EQ(cursor(), (Position{12, 20}));
    console.position_cursor(std::nullopt, 5);
    EXPECT_EQ(cursor(), (Position{12, 5}));
    // Each pair breaks one limit, rows 1 to 25 or columns 1 to 80, and has a valid other half.
    for (auto [r, c] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}, {256, 1}}) {
        SCOPED_TRACE(testing::Message() << r << "," << c);
        expect_illegal_function_call([&] { console.position_cursor(r, c); });
    }
    // The valid half of a refused pair must not be applied: (1, 81) may not move the cursor to row
    // 1.
    EXPECT_EQ(cursor(), (Position{12, 5}));
    console.position_cursor(25, 1);
    EXPECT_EQ(cursor(), (Position{25, 1}));
}

// Every cell gets the whole current attribute, row 25 included, and nothing keeps the colours it
// was printed in.
TEST_F(ConsoleTest, ClearScreenBlanksInTheCurrentBackground) {
    console.position_cursor(7, 7);
    console.print_text("text");
    console.set_colour(2, 4);
    console.clear_screen();
    EXPECT_EQ(cursor(), (Position{1, 1}));
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c)
            ASSERT_EQ(screen().cell(r, c), (console::Cell{' ', console::make_attribute(2, 4)}));
}

TEST_F(ConsoleTest, PrintNumberWritesTheFormatAndOneSpaceAsOneItem) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {{1, " 1 "}, {13, " 13 "}, {0.5F, " .5 "}, {-2.5F, "-2.5 "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        console.clear_screen();
        console.print_number(c.value);
        // row_text drops the trailing space, so it is added back here. The cursor column below
        // proves that the space was really written: " 1 " ends with the cursor in column 4.
        EXPECT_EQ(row(1) + " ", c.text);
        EXPECT_EQ(cursor().column, 1 + static_cast<int>(std::string(c.text).size()));
    }
    // " 13 " needs four columns: from column 78 it goes to the next row.
    console.position_cursor(3, 78);
    // The item would need columns 78 to 81. It starts row 4 instead, with its leading blank in
    // column 1 and the digit in column 2.
    console.print_number(13);
    EXPECT_EQ(screen().cell(4, 2).byte, '1');
}

TEST_F(ConsoleTest, BytesWithAnActionMoveTheCursorInsteadOfShowing) {
    struct Case {
        const char* what;
        Position from;
        std::string text;
        Position to;
    };
    // Tab stops are eight columns apart, at 1, 9, 17 and so on, and a tab from 77 fills the row to
    // column 80. The cursor bytes wrap from row to row but do not scroll, so they stop at row 1
    // and at row 24.
    const Case cases[] = {
        {"tab from 1", {5, 1}, "\t", {5, 9}},
        {"tab from 9 writes eight", {5, 9}, "\t", {5, 17}},
        {"tab from 77", {5, 77}, "\t", {5, 81}},
        {"cursor home", {5, 9}, "\x0b", {1, 1}},
        {"right", {5, 9}, "\x1c", {5, 10}},
        {"right from 80", {5, 80}, "\x1c", {6, 1}},
        {"right stops at row 24", {24, 80}, "\x1c", {24, 80}},
        {"left from 1", {5, 1}, "\x1d", {4, 80}},
        {"left stops at row 1", {1, 1}, "\x1d", {1, 1}},
        {"up", {5, 9}, "\x1e", {4, 9}},
        {"up stays on row 25", {25, 9}, "\x1e", {25, 9}},
        {"down stops at 24", {24, 9}, "\x1f", {24, 9}},
        {"CR is a line end", {5, 9}, "\r", {6, 1}},
        {"LF is a line end", {5, 9}, "\n", {6, 1}},
        {"bell", {5, 9}, "\x07", {5, 9}},
        {"other control bytes show", {5, 9}, "\x01\x1b", {5, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        console.position_cursor(c.from.row, std::min(c.from.column, 80));
        console.print_text(c.text);
        EXPECT_EQ(cursor(), c.to);
    }
    // These cells come from the last case, whose two bytes have no action and are shown as
    // characters.
    EXPECT_EQ(screen().cell(5, 9).byte, 0x01);
    EXPECT_EQ(screen().cell(5, 10).byte, 0x1b);
    EXPECT_EQ(terminal.beeps, 1);
}

// The value loses its outer spaces, but the echo keeps them: three empty columns and two typed
// spaces come before "Ann" on row 22. An empty answer to a number prompt is 0 and is not asked
// again.
TEST_F(ConsoleTest, LineInputReadsOneItemAndEndsWithALineEnd) {
    terminal.add_keys("  Ann  \r");
    console.position_cursor(22, 4);
    EXPECT_EQ(console.input_text(""), "Ann");
    EXPECT_EQ(cursor(), (Position{23, 1}));
    EXPECT_EQ(row(22), "     Ann");

    terminal.add_keys("\r");
    EXPECT_EQ(console.input_number("Number: "), 0.0F);
    EXPECT_EQ(row(23), "Number:");
    EXPECT_EQ(cursor(), (Position{24, 1}));
}

TEST_F(ConsoleTest, ARejectedAnswerOnRow22IsAskedForAgainOnRow24) {
    console.position_cursor(20, 1);
    console.print_text("row twenty");
    // Without quotes the comma makes two items where one is wanted, so the first answer is
    // rejected; the quoted one counts as one item.
    terminal.add_keys("Smith, John\r\"Smith, John\"\r");
    console.position_cursor(22, 4);
    console.set_colour(3);
    EXPECT_EQ(console.input_text("Who: "), "Smith, John");
    // The line end after "Redo from start" scrolled rows 1 to 24 once, and
    // the second answer, given on row 24, scrolled them again.
    EXPECT_EQ(row(18), "row twenty");
    EXPECT_EQ(row(20), "   Who: Smith, John");
    EXPECT_EQ(row(22), "Redo from start");
    EXPECT_EQ(row(23), "Who: \"Smith, John\"");
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(cursor(), (Position{24, 1}));
}

TEST_F(ConsoleTest, ConversionErrorsShowTheirTextBeforeRedoFromStart) {
    struct Case {
        const char* typed;
        const char* message;
    };
    // 1E39 is beyond the range of a single-precision number. A null message means that just "Redo
    // from start" is shown.
    const Case cases[] = {{"1E39\r", "Overflow"}, {"2.5%\r", "Type mismatch"}, {"1a\r", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        console.clear_screen();
        terminal.add_keys(c.typed);
        terminal.add_keys("7\r");
        console.position_cursor(5, 1);
        EXPECT_EQ(console.input_number(""), 7.0F);
        if (c.message) {
            // The answer is typed on row 5 and the first message comes on row 7. A conversion
            // error takes that row and pushes "Redo from start" down to row 8.
            EXPECT_EQ(row(7), c.message);
            EXPECT_EQ(row(8), "Redo from start");
        } else {
            EXPECT_EQ(row(7), "Redo from start");
        }
    }
}

TEST_F(ConsoleTest, AnAcceptanceTestRejectsLikeTheItemSyntax) {
    terminal.add_keys("a\"b\rab\r");
    console.position_cursor(5, 1);
    // The caller's test sees the value after the item rules have accepted it. Refusing it leads to
    // the same message and a new question, so the caller gets "ab".
    const std::string value = console.input_text(
        "", console::QuestionMark::No,
        [](std::string_view v) { return v.find('"') == std::string_view::npos; });
    EXPECT_EQ(value, "ab");
    EXPECT_EQ(row(7), "Redo from start");
}

TEST_F(ConsoleTest, TheQuestionMarkFollowsThePrompt) {
    terminal.add_keys("x\r");
    console.position_cursor(5, 1);
    console.input_text("Name", console::QuestionMark::Yes);
    EXPECT_EQ(row(5), "Name? x");
}

TEST_F(ConsoleTest, TheEchoWrapsScrollsAndIsRepaintedAfterEdits) {
    terminal.add_keys(std::string(255, 'x'));
    terminal.add_keys("y");  // the 256th byte is refused
    // Home puts the cursor at the start of the line, so the erase that follows has to clear all
    // the cells after it, over several rows.
    terminal.add_key(console::Key::named(console::KeyName::Home));
    terminal.add_keys("\x1b");  // erase the line on screen
    terminal.add_keys("ok\r");
    console.set_colour(3);
    console.position_cursor(22, 4);
    EXPECT_EQ(console.input_text(""), "ok");
    EXPECT_EQ(terminal.beeps, 1);
    // 3 + 255 cells from row 22 need a fourth row: rows 1 to 24 scroll once
    // and the line starts on row 21; the erase blanked every cell of it.
    for (int r = 22; r <= 24; ++r) EXPECT_EQ(row(r), "");
    // The console has to remember that the scroll moved the start of the line from row 22 to 21;
    // otherwise "ok" would be painted one row too low.
    EXPECT_EQ(row(21), "   ok");
    EXPECT_EQ(cursor(), (Position{22, 1}));
}

// The tab is stored as blanks up to the next stop: "abc", five blanks, "z" in column 9. Deleting
// the "a" shifts the rest left and keeps the five blanks. Right at the end of the line adds a
// blank, which is why one stands before the "!".
TEST_F(ConsoleTest, TabRightBackspaceAndDelAreShownAsTheyEdit) {
    terminal.add_keys("abc\tz");
    terminal.add_key(console::Key::named(console::KeyName::Home));
    terminal.add_key(console::Key::named(console::KeyName::Delete));
    terminal.add_key(console::Key::named(console::KeyName::End));
    terminal.add_key(console::Key::named(console::KeyName::Right));
    terminal.add_keys("!\r");
    console.position_cursor(5, 1);
    EXPECT_EQ(console.input_text(""), "bc     z !");
    EXPECT_EQ(row(5), "bc     z !");
}

TEST_F(ConsoleTest, TheCursorIsABlockInInsertModeAndAnUnderlineOtherwise) {
    terminal.add_keys("a");
    terminal.add_key(console::Key::named(console::KeyName::Insert));
    terminal.add_keys("\r");
    console.position_cursor(5, 1);
    console.input_text("");
    // Keys count from 0, so number 1 is Insert itself, still seen with the underline, and number 2
    // is the Enter after it.
    EXPECT_EQ(terminal.before_key_number(1).cursor, console::CursorShape::Underline);
    EXPECT_EQ(terminal.before_key_number(2).cursor, console::CursorShape::Block);
    EXPECT_EQ(terminal.before_key_number(2).screen.cursor, (Position{5, 2}));
}

TEST_F(ConsoleTest, CtrlTShowsAndBlanksTheFunctionKeyLine) {
    terminal.add_keys("\x14\x14\r");
    console.position_cursor(5, 1);
    console.input_text("");
    // Ten labels, each eight columns wide, seen after the first Ctrl-T and before the second takes
    // them away.
    EXPECT_EQ(terminal.before_key_number(1).screen.row_text(25),
              "1       2       3       4       5       6       7       8       9       10");
    EXPECT_EQ(row(25), "");
    EXPECT_FALSE(console.function_key_line_shown());

    // While the line is shown, row 25 is reserved: the cursor may not be placed there, and
    // clearing the screen keeps the labels.
    terminal.add_keys("\x14\r");
    console.input_text("");
    EXPECT_TRUE(console.function_key_line_shown());
    expect_illegal_function_call([&] { console.position_cursor(25, 1); });
    console.clear_screen();
    EXPECT_EQ(row(25).substr(0, 8), "1       ");
}

// Home had put the cursor back in column 1. Stopping moves it behind the "c", to column 4, so that
// later output does not overwrite the typed text.
TEST_F(ConsoleTest, CtrlCStopsWithTheCursorAtTheEndOfTheLine) {
    terminal.add_keys("abc");
    terminal.add_key(console::Key::named(console::KeyName::Home));
    terminal.add_keys("\x03");
    console.position_cursor(5, 1);
    EXPECT_THROW(console.input_text(""), console::StopRequested);
    EXPECT_EQ(cursor(), (Position{5, 4}));
}

// No key is read here: the signal alone makes the next print throw.
TEST_F(ConsoleTest, ABreakSignalStopsAtTheNextStep) {
    terminal.signal_break();
    EXPECT_THROW(console.print_text("x"), console::StopRequested);
}

TEST_F(ConsoleTest, PauseWaitsForAKeyThatIsThenDropped) {
    terminal.add_key(console::Key::named(console::KeyName::Pause));
    terminal.add_key(console::Key::named(console::KeyName::Insert));  // does not end the pause
    terminal.add_key(console::Key::named(console::KeyName::Pause));   // ignored while paused
    terminal.add_keys("z");                                           // ends it, consumed
    terminal.add_key(console::Key::named(console::KeyName::Pause));
    terminal.add_key(console::Key::named(console::KeyName::Break));  // ends it, no stop
    terminal.add_keys("ok\r");
    console.position_cursor(5, 1);
    // A "z" that ended the pause without being dropped would show up in this answer, and a Break
    // taken as a stop would have thrown.
    EXPECT_EQ(console.input_text(""), "ok");
}

}  // namespace
