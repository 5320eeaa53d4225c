// The screen updater's bytes, fed to a real terminal emulator (libvterm),
// must make it show the model cell for cell: glyph, colours, blinking,
// cursor position, shape and visibility, on terminals of any size, across
// incremental updates and scrolls.
#include "vt/screen_update.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "support/drawn_way_out.hpp"
#include "terminal/locale_glyphs.hpp"
#include "unit/screen_changes.hpp"
#include "unit/vterm_emulator.hpp"
#include "values/code_page.hpp"

namespace {

using console::Attribute;
using console::Cell;
using console::CursorShape;
using console::Position;
using console::Screen;
using testing_support::Emulator;
using testing_support::ScreenChanges;
using testing_support::shown_glyph;
using vt::ScreenUpdater;
using vt::TerminalSize;

// The kinds of terminal the updater draws for: what the description
// offers and the locale's character set.
struct TerminalKind {
    const char* name;
    std::shared_ptr<const vt::Capabilities> capabilities;
};

// A terminal with nothing beyond cursor addressing, colours and erasing
// to the end of the row: no repeat, no erasing a stretch, no scroll
// region, no autowrap switch, no cursor shapes; its line-drawing set is
// G1, switched in by SO and out by SI.
vt::TerminalDescription bare_terminal() {
    vt::TerminalDescription d = vt::TerminalDescription::xterm();
    d.repeats = false;
    d.erases_characters = false;
    d.scroll_region = false;
    d.autowrap_switch = false;
    d.cursor_shapes = false;
    d.cursor_shape_reset.clear();
    d.enable_line_drawing = "\x1b)0";
    d.start_line_drawing = "\x0e";
    d.end_line_drawing = "\x0f";
    return d;
}

// A vt220's kind: no colours and no bce, bold or not.
vt::TerminalDescription uncoloured_terminal(bool bold) {
    vt::TerminalDescription d = bare_terminal();
    d.colours = false;
    d.bold = bold;
    d.erases_in_colour = false;
    return d;
}

std::vector<TerminalKind> terminal_kinds() {
    const auto make = [](vt::TerminalDescription d, std::string_view codeset) {
        auto c = std::make_shared<vt::Capabilities>();
        c->glyphs = terminal::glyphs_for_codeset(codeset, d);
        c->terminal = std::move(d);
        return std::shared_ptr<const vt::Capabilities>(std::move(c));
    };
    const vt::TerminalDescription xterm = vt::TerminalDescription::xterm();
    return {
        {"xterm in UTF-8", make(xterm, "UTF-8")},
        {"xterm in the C locale", make(xterm, "ANSI_X3.4-1968")},
        {"xterm in Latin-1", make(xterm, "ISO-8859-1")},
        {"a bare terminal in the C locale", make(bare_terminal(), "ANSI_X3.4-1968")},
        {"a terminal without colours, with bold", make(uncoloured_terminal(true), "UTF-8")},
        {"a terminal without colours or bold", make(uncoloured_terminal(false), "ISO-8859-1")},
    };
}

// As the emulator checks a terminal of `kind`.
void check_as(const TerminalKind& kind, Emulator& terminal) {
    terminal.expected_glyph = [&kind](std::uint8_t byte) {
        return shown_glyph(kind.capabilities->glyphs, byte);
    };
    terminal.without_colours = !kind.capabilities->terminal.colours;
    terminal.bright_in_bold = kind.capabilities->terminal.bold;
}

TEST(ScreenUpdateTest, IncrementalUpdatesShowTheModelOnTerminalsOfAnySize) {
    const TerminalSize sizes[] = {{25, 80}, {24, 80}, {30, 100}, {20, 60}, {1, 10}, {25, 1}};
    for (const TerminalKind& kind : terminal_kinds())
        for (const TerminalSize size : sizes) {
            SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(size.rows) + "x" +
                         std::to_string(size.columns));
            Emulator terminal(size, kind.capabilities->glyphs.is_utf8());
            check_as(kind, terminal);
            ScreenUpdater updater(kind.capabilities);
            ScreenChanges changes(static_cast<unsigned>(size.rows * 1000 + size.columns));
            Screen screen;
            for (int step = 0; step < 300; ++step) {
                for (int n = step % 4; n >= 0; --n) changes.change(screen);
                const CursorShape shape = changes.shape();
                std::string bytes;
                updater.update(screen, shape, size, bytes);
                terminal.feed(bytes);
                ASSERT_EQ(terminal.mismatch_with(screen), "") << "after step " << step;
                const Position expected{
                    std::min({screen.cursor.row, size.rows, console::kRows}),
                    std::min({screen.cursor.column, size.columns, console::kColumns})};
                ASSERT_EQ(terminal.cursor(), expected) << "after step " << step;
                ASSERT_EQ(terminal.cursor_visible(), shape != CursorShape::Hidden)
                    << "after step " << step;
            }
            EXPECT_FALSE(terminal.alternate_screen());
        }
}

TEST(ScreenUpdateTest, AnUnchangedScreenSendsNothing) {
    ScreenUpdater updater;
    Screen screen;
    screen.cell(3, 5) = Cell{'x', console::make_attribute(14, 1)};
    std::string bytes;
    updater.update(screen, CursorShape::Underline, TerminalSize{}, bytes);
    bytes.clear();
    updater.update(screen, CursorShape::Underline, TerminalSize{}, bytes);
    EXPECT_EQ(bytes, "");
}

// Blanks differ by background only: a space, byte 0 and byte 255 in other
// foregrounds look the same and need no drawing.
TEST(ScreenUpdateTest, BlanksInTheSameBackgroundNeedNoDrawing) {
    ScreenUpdater updater;
    Screen screen;
    std::string bytes;
    updater.update(screen, CursorShape::Hidden, TerminalSize{}, bytes);
    screen.cell(1, 1) = Cell{0x00, console::make_attribute(12, 0)};
    screen.cell(1, 2) = Cell{0xFF, console::make_attribute(3, 0)};
    screen.cell(1, 3) = Cell{' ', console::make_attribute(20, 0)};
    bytes.clear();
    updater.update(screen, CursorShape::Hidden, TerminalSize{}, bytes);
    EXPECT_EQ(bytes, "");
}

class ScrollTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int row = 1; row <= console::kRows; ++row)
            for (int column = 1; column <= console::kColumns; column += 3)
                screen.cell(row, column) = Cell{static_cast<std::uint8_t>('A' + row),
                                                console::make_attribute(row % 16, 0)};
        show();
        terminal.clear_records();
    }
    void show() {
        std::string bytes;
        updater.update(screen, CursorShape::Underline, TerminalSize{}, bytes);
        terminal.feed(bytes);
    }
    bool only_rows_damaged(int first, int last) const {  // 1-based
        for (int row : terminal.damaged_rows)
            if (row + 1 < first || row + 1 > last) return false;
        return true;
    }

    Emulator terminal{TerminalSize{}};
    ScreenUpdater updater;
    Screen screen;
};

TEST_F(ScrollTest, RowsOneToTwentyFourScrollInTheTerminalsRegion) {
    struct Case {
        int scrolls;
    };
    for (const Case c : {Case{1}, Case{3}}) {
        SCOPED_TRACE(c.scrolls);
        for (int n = 0; n < c.scrolls; ++n) {
            console::scroll_rows(screen, console::kNormalAttribute);
            screen.cell(24, 10) = Cell{'z', console::make_attribute(3, 0)};
        }
        screen.cursor = Position{24, 11};
        show();
        EXPECT_EQ(terminal.mismatch_with(screen), "");
        ASSERT_FALSE(terminal.moves.empty()) << "repainted instead of scrolling";
        for (const auto& [dest, src] : terminal.moves) {
            EXPECT_EQ(src.start_row - dest.start_row, 1);
            EXPECT_LE(src.end_row, console::kLastScrollingRow);  // row 25 stays
        }
        EXPECT_TRUE(only_rows_damaged(console::kLastScrollingRow - c.scrolls + 1,
                                      console::kLastScrollingRow));
        terminal.clear_records();
    }
}

// After the hand-off gave the scroll region and autowrap back, the next
// update sets them again: a scroll leaves row 25 in place and a character
// in column 80 does not wrap.
TEST_F(ScrollTest, ModesAreSetAgainAfterTheTerminalWasHandedOver) {
    terminal.feed(
        "\x1b"
        "7\x1b[r\x1b"
        "8\x1b[?7h");
    updater.forget_modes();
    console::scroll_rows(screen, console::kNormalAttribute);
    screen.cell(24, 80) = Cell{'!', console::kNormalAttribute};
    screen.cell(25, 80) = Cell{'?', console::kNormalAttribute};
    show();
    EXPECT_EQ(terminal.mismatch_with(screen), "");
}

// Another program wrote on the screen during the hand-off; the screen the
// program passes back is taken as shown, without repainting.
TEST_F(ScrollTest, AssumedScreenIsNotRepainted) {
    terminal.feed("\x1b[5;5Hother program\x1b[0m");
    terminal.clear_records();
    updater.assume_shown(screen, Position{5, 18}, TerminalSize{});
    screen.cell(1, 2) = Cell{'#', console::make_attribute(9, 0)};
    show();
    EXPECT_TRUE(only_rows_damaged(1, 1));
    EXPECT_EQ(terminal.cell(5, 5).chars[0], static_cast<uint32_t>('o'));
    EXPECT_EQ(terminal.cell(1, 2).chars[0], static_cast<uint32_t>('#'));
}

// The terminal was resized while the other program ran: what it wrote
// still stays, and the next update draws only what the program changed.
TEST_F(ScrollTest, AResizeDuringTheHandOffDoesNotRepaint) {
    std::string bytes;
    updater.update(screen, CursorShape::Underline, TerminalSize{25, 80}, bytes);
    bytes.clear();
    updater.assume_shown(screen, std::nullopt, TerminalSize{30, 90});
    screen.cell(1, 2) = Cell{'#', console::make_attribute(9, 0)};
    updater.update(screen, CursorShape::Hidden, TerminalSize{30, 90}, bytes);
    EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos);
    EXPECT_LT(bytes.size(), 40u);
}

TEST(ScreenUpdateTest, CursorShapesAndColumn81) {
    struct Case {
        CursorShape shape;
        Position cursor;
        int visible;
        int vterm_shape;  // libvterm: 1 block, 2 underline
        Position shown;
    };
    const Case cases[] = {
        {CursorShape::Underline, {22, 22}, 1, VTERM_PROP_CURSORSHAPE_UNDERLINE, {22, 22}},
        {CursorShape::Block, {22, 81}, 1, VTERM_PROP_CURSORSHAPE_BLOCK, {22, 80}},
        {CursorShape::Hidden, {25, 1}, 0, VTERM_PROP_CURSORSHAPE_BLOCK, {25, 1}},
        {CursorShape::Underline, {1, 1}, 1, VTERM_PROP_CURSORSHAPE_UNDERLINE, {1, 1}},
    };
    Emulator terminal{TerminalSize{}};
    ScreenUpdater updater;
    Screen screen;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        screen.cursor = c.cursor;
        std::string bytes;
        updater.update(screen, c.shape, TerminalSize{}, bytes);
        terminal.feed(bytes);
        EXPECT_EQ(terminal.cursor_visible(), c.visible);
        EXPECT_EQ(terminal.cursor_shape(), c.vterm_shape);
        EXPECT_EQ(terminal.cursor(), c.shown);
    }
}

}  // namespace

namespace {

// A frame's top row: a long run of one box glyph, as the main screen has.
Screen framed_row() {
    Screen screen;
    const Attribute grey = console::make_attribute(8, 0);
    screen.cell(1, 2) = Cell{0xDA, grey};
    for (int column = 3; column <= 77; ++column) screen.cell(1, column) = Cell{0xC4, grey};
    screen.cell(1, 78) = Cell{0xBF, grey};
    screen.cursor = Position{2, 1};
    return screen;
}

}  // namespace

// Only what the terminal has and what is needed goes out: no repeat of a
// box glyph (tmux up to 3.4 ignores a repeat after anything but ASCII),
// the line-drawing set only outside UTF-8, cursor shapes only where
// described, no cursor show for a cursor never hidden, no reset inside the
// colours; and the way out gives back only what the terminal has.
TEST(ScreenUpdateTest, SendsOnlyWhatTheTerminalHasAndNeeds) {
    struct Case {
        std::size_t kind;
        bool repeat;
        bool line_drawing;
        bool cursor_shape;
        std::string given_back;
    };
    const std::vector<TerminalKind> kinds = terminal_kinds();
    const Case cases[] = {
        {0, false, false, true,
         "\x1b"
         "7\x1b[r\x1b"
         "8\x1b[?7h\x1b[0 q\x1b[?25h\x1b[m"},
        {1, false, true, true,
         "\x1b(B\x1b"
         "7\x1b[r\x1b"
         "8\x1b[?7h\x1b[0 q\x1b[?25h\x1b[m"},
        {3, false, true, false, "\x0f\x1b[?25h\x1b[m"},
    };
    const std::regex repeat("\x1b\\[[0-9]+b");
    for (const Case& c : cases) {
        const TerminalKind& kind = kinds[c.kind];
        SCOPED_TRACE(kind.name);
        ScreenUpdater updater(kind.capabilities);
        Emulator terminal(TerminalSize{}, kind.capabilities->glyphs.is_utf8());
        terminal.expected_glyph = [&kind](std::uint8_t byte) {
            return shown_glyph(kind.capabilities->glyphs, byte);
        };
        const Screen screen = framed_row();
        std::string bytes;
        updater.update(screen, CursorShape::Underline, TerminalSize{}, bytes);
        terminal.feed(bytes);
        EXPECT_EQ(terminal.mismatch_with(screen), "");
        EXPECT_EQ(std::regex_search(bytes, repeat), c.repeat) << bytes;
        EXPECT_EQ(bytes.find(kind.capabilities->terminal.start_line_drawing) != std::string::npos,
                  c.line_drawing);
        EXPECT_EQ(bytes.find("\x1b[3 q") != std::string::npos, c.cursor_shape);
        EXPECT_EQ(bytes.find("\x1b[?25h"), std::string::npos) << "the cursor was never hidden";
        EXPECT_EQ(bytes.find("\x1b[0;"), std::string::npos);

        EXPECT_EQ(testing_support::drawn_way_out(*kind.capabilities), c.given_back);
    }
}

// A run of one character is repeated only where the character is 7-bit
// ASCII printed outside the line-drawing set.
TEST(ScreenUpdateTest, ARepeatFollowsOnlyAnAsciiCharacter) {
    struct Case {
        std::size_t kind;
        std::uint8_t byte;
        bool repeated;
    };
    const Case cases[] = {
        {0, '=', true},    // xterm in UTF-8
        {0, ' ', true},    // blanks in another background
        {0, 0xC4, false},  // ─ in UTF-8
        {0, 0x82, false},  // é in UTF-8
        {1, 0xC4, false},  // ─ in the line-drawing set
        {2, 0x82, false},  // é in Latin-1
        {2, '=', true},
    };
    const std::vector<TerminalKind> kinds = terminal_kinds();
    const std::regex repeat("\x1b\\[[0-9]+b");
    for (const Case& c : cases) {
        const TerminalKind& kind = kinds[c.kind];
        SCOPED_TRACE(std::string(kind.name) + " byte " + std::to_string(c.byte));
        ScreenUpdater updater(kind.capabilities);
        Screen screen;
        std::string bytes;
        updater.update(screen, CursorShape::Hidden, TerminalSize{}, bytes);
        for (int column = 5; column <= 60; ++column)
            screen.cell(3, column) = Cell{c.byte, console::make_attribute(14, 1)};
        bytes.clear();
        updater.update(screen, CursorShape::Hidden, TerminalSize{}, bytes);
        EXPECT_EQ(std::regex_search(bytes, repeat), c.repeated) << testing::PrintToString(bytes);
    }
}

// Without colours no colour goes out, not even to blank the screen: only
// bold (for the bright foregrounds, where the terminal has it) and
// blinking, each switched off by a reset. The prompt stays apart from what
// is typed after it, and an echo is the character alone where the
// rendition has not changed.
TEST(ScreenUpdateTest, WithoutColoursOnlyBoldAndBlinkingGoOut) {
    const std::vector<TerminalKind> kinds = terminal_kinds();
    const struct {
        std::size_t kind;
        std::string typed_after_the_prompt;  // the echo of "b" after "a"
    } cases[] = {
        {4, "b"}, {5, "\x1b[mb"},  // the blinking cell went last, in a pass of its own
    };
    const std::regex sgr("\x1b\\[([0-9;]*)m");
    const std::regex rendition_only("(0|1|5)?(;(1|5))*");
    for (const auto& c : cases) {
        const TerminalKind& kind = kinds[c.kind];
        SCOPED_TRACE(kind.name);
        ScreenUpdater updater(kind.capabilities);
        Emulator terminal(TerminalSize{}, kind.capabilities->glyphs.is_utf8());
        check_as(kind, terminal);
        Screen screen = framed_row();
        for (int column = 1; column <= 80; ++column)
            screen.cell(24, column).attribute = console::make_attribute(15, 1);
        const char prompt[] = "Command: ";
        for (int i = 0; prompt[i] != 0; ++i)
            screen.cell(22, 1 + i) =
                Cell{static_cast<std::uint8_t>(prompt[i]), console::make_attribute(11, 1)};
        screen.cell(22, 10) = Cell{'a', console::make_attribute(3, 1)};
        screen.cell(20, 1) = Cell{'!', console::make_attribute(28, 4)};  // bright, blinking
        screen.cursor = Position{22, 11};
        std::string bytes;
        updater.update(screen, CursorShape::Underline, TerminalSize{}, bytes);
        screen.cell(22, 11) = Cell{'b', console::make_attribute(3, 1)};
        screen.cursor = Position{22, 12};
        std::string echo;
        updater.update(screen, CursorShape::Underline, TerminalSize{}, echo);
        terminal.feed(bytes + echo);
        EXPECT_EQ(terminal.mismatch_with(screen), "");
        EXPECT_EQ(echo, c.typed_after_the_prompt);
        for (std::sregex_iterator at(bytes.begin(), bytes.end(), sgr), end; at != end; ++at)
            EXPECT_TRUE(std::regex_match((*at)[1].str(), rendition_only))
                << testing::PrintToString(at->str());
        const std::string given_back = testing_support::drawn_way_out(*kind.capabilities);
        terminal.feed(given_back);
        EXPECT_TRUE(terminal.pen_is_default()) << testing::PrintToString(given_back);
    }
}
