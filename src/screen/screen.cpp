/*
 * Edits the grid in memory through calls that build on each other: a glyph meeting a full row runs
 * a line end, which may scroll, which blanks row 24.
 */
#include "screen/screen.hpp"

#include <algorithm>

#include "values/code_page.hpp"

namespace console {

std::string Screen::row_text(int row) const {
    std::string text;
    for (int column = 1, last = text_columns(row); column <= last; ++column)
        text += values::glyph_utf8(cell(row, column).byte);
    return text;
}

int Screen::text_columns(int row) const {
    int last = kColumns;
    // A wholly blank row ends at 0, so row_text gives an empty string.
    while (last >= 1) {
        if (!values::is_blank_glyph(cell(row, last).byte)) break;
        --last;
    }
    return last;
}

void put_glyph(Screen& screen, std::uint8_t byte, Attribute attribute) {
    // Column 81 is no cell of this row: on row 24 its index is 23 * 80 + 80 = 1920, row 25's first
    // cell.
    if (screen.cursor.column == kFullColumn) line_end(screen, attribute);
    screen.cell(screen.cursor.row, screen.cursor.column) = Cell{byte, attribute};
    ++screen.cursor.column;
}

void line_end(Screen& screen, Attribute attribute) {
    screen.cursor.column = 1;
    if (screen.cursor.row >= kLastScrollingRow) {
        scroll_rows(screen, attribute);
        screen.cursor.row = kLastScrollingRow;
    } else {
        ++screen.cursor.row;
    }
}

void scroll_rows(Screen& screen, Attribute attribute) {
    // Top down, each row is read before it is overwritten; bottom up would spread row 24 over them
    // all.
    for (int row = 1; row < kLastScrollingRow; ++row)
        std::ranges::copy(screen.row(row + 1), screen.row(row).begin());
    blank_rows(screen, kLastScrollingRow, kLastScrollingRow, attribute);
    ++screen.scroll_count;
}

void blank_rows(Screen& screen, int first, int last, Attribute attribute) {
    for (int row = first; row <= last; ++row)
        for (int column = 1; column <= kColumns; ++column)
            screen.cell(row, column) = Cell{' ', attribute};
}

bool changed_only_by_line_end(const Screen& before, const Screen& after) {
    Screen unchanged = before;
    // Replaying the scroll also raises the copy's scroll_count, which the final comparison
    // includes.
    if (after.scroll_count == unchanged.scroll_count + 1)
        scroll_rows(unchanged, after.cell(kLastScrollingRow, 1).attribute);
    unchanged.cursor = after.cursor;
    return unchanged == after;
}

}  // namespace console
