// The screen model: 25 rows of 80 cells, each a code page 437 byte and an
// attribute byte, plus the cursor. Writing a character, a line end,
// scrolling and clearing are plain functions of it with no I/O, so
// everything the program shows is decided here and can be checked cell by
// cell without a terminal.
//
// Rows and columns are 1-based. Rows 1 to 24 scroll; row 25 never does.
// The cursor column is 81 right after a character went into column 80: the
// row is full and the next character wraps first.
//
// The screen layer is the console's pure half (this grid, the keys, the
// cursor shape and the line editor), so its types keep the console's
// namespace; it is a library of its own so that the terminal's protocol
// layers can use them without linking anything that does I/O.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace console {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr int kLastScrollingRow = 24;
inline constexpr int kFullColumn = 81;

// Bit 7 blink, bits 4 to 6 background, bits 0 to 3 foreground.
using Attribute = std::uint8_t;

constexpr Attribute make_attribute(int foreground, int background) {
    return static_cast<Attribute>(((foreground & 0x10) << 3) | ((background & 0x07) << 4) |
                                  (foreground & 0x0F));
}
constexpr int foreground_of(Attribute a) {
    return a & 0x0F;
}
constexpr int background_of(Attribute a) {
    return (a >> 4) & 0x07;
}
constexpr bool blinks(Attribute a) {
    return (a & 0x80) != 0;
}

inline constexpr Attribute kNormalAttribute = make_attribute(7, 0);

struct Cell {
    std::uint8_t byte = ' ';
    Attribute attribute = kNormalAttribute;

    friend bool operator==(const Cell&, const Cell&) = default;
};

struct Position {
    int row = 1;
    int column = 1;

    friend bool operator==(const Position&, const Position&) = default;
};

class Screen {
  public:
    Cell& cell(int row, int column) { return cells_[index(row, column)]; }
    const Cell& cell(int row, int column) const { return cells_[index(row, column)]; }
    // A row's cells, columns 1 to kColumns.
    std::span<Cell, kColumns> row(int row) {
        return std::span<Cell, kColumns>(&cells_[index(row, 1)], kColumns);
    }
    std::span<const Cell, kColumns> row(int row) const {
        return std::span<const Cell, kColumns>(&cells_[index(row, 1)], kColumns);
    }

    // The row as UTF-8 text, trailing blanks removed.
    std::string row_text(int row) const;
    // How many cells of the row that text holds: up to the last that is
    // not blank (a space, 0x00 or 0xFF).
    int text_columns(int row) const;

    Position cursor;
    // How many times rows 1 to 24 have scrolled since the screen was made;
    // a terminal backend uses it to scroll instead of repainting.
    std::uint64_t scroll_count = 0;

    friend bool operator==(const Screen&, const Screen&) = default;

  private:
    static std::size_t index(int row, int column) {
        return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
    }
    std::array<Cell, kRows * kColumns> cells_{};
};

// Writes one byte as a glyph at the cursor: a full row does its line end
// first, and the cursor column grows by one (to 81 after column 80).
void put_glyph(Screen& screen, std::uint8_t byte, Attribute attribute);

// Cursor to column 1 of the next row; on rows 24 and 25 rows 1 to 24 scroll
// and the cursor ends on row 24.
void line_end(Screen& screen, Attribute attribute);

// Rows 2 to 24 move up one row; row 24 becomes blanks in the attribute.
void scroll_rows(Screen& screen, Attribute attribute);

// Fills rows first to last with blanks in the attribute.
void blank_rows(Screen& screen, int first, int last, Attribute attribute);

// Whether `after` is `before` but for the cursor and at most the one line
// end that follows a cursor left on row 25 by another program.
bool changed_only_by_line_end(const Screen& before, const Screen& after);

}  // namespace console
