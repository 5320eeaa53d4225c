#include "win_console/cell_writer.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "values/code_page.hpp"

namespace win_console {
namespace {

// The cursor sizes, in percent of the cell: a thin underline (two of a
// PC's eight scan lines) and the lower half for the insert cursor.
constexpr DWORD kUnderlineSize = 25;
constexpr DWORD kLowerHalfSize = 50;

CHAR_INFO cell_of(const console::Cell& cell) {
    CHAR_INFO info{};
    // Byte 0 has no glyph of its own: it shows blank, as a space.
    const char32_t code_point = cell.byte == 0 ? U' ' : values::code_point_of(cell.byte);
    info.Char.UnicodeChar = static_cast<WCHAR>(code_point);
    // Bit 7 is a bright background on the console, not blink; no colour
    // the program uses blinks, so it is never sent.
    info.Attributes = static_cast<WORD>(cell.attribute & 0x7F);
    return info;
}

}  // namespace

void CellWriter::set_window(const Window& window) {
    if (window == window_) return;
    window_ = window;
    forget();
}

void CellWriter::forget() {
    shown_valid_ = false;
    cursor_valid_ = false;
}

void CellWriter::assume_shown(const console::Screen& screen) {
    shown_ = screen;
    shown_valid_ = true;
    cursor_valid_ = false;
}

bool CellWriter::scroll(const console::Screen& screen) {
    const int bottom = std::min(window_.rows, console::kLastScrollingRow);
    const std::uint64_t count = screen.scroll_count - shown_.scroll_count;
    if (count >= static_cast<std::uint64_t>(bottom)) return false;
    const int n = static_cast<int>(count);
    // The rows brought in are blanks in the colour the screen's own came in.
    const console::Cell blank{' ', screen.cell(bottom, console::kColumns).attribute};
    const CHAR_INFO fill = cell_of(blank);
    const auto right = static_cast<SHORT>(window_.left + window_.columns - 1);
    const auto last = static_cast<SHORT>(window_.top + bottom - 1);
    const SMALL_RECT moved{window_.left, static_cast<SHORT>(window_.top + n), right, last};
    const SMALL_RECT rows{window_.left, window_.top, right, last};
    if (!ScrollConsoleScreenBufferW(output_, &moved, &rows, COORD{window_.left, window_.top},
                                    &fill))
        return false;
    for (int row = 1; row <= bottom; ++row) {
        if (row + n <= bottom) {
            std::ranges::copy(shown_.row(row + n), shown_.row(row).begin());
        } else {
            std::ranges::fill(shown_.row(row), blank);
        }
    }
    shown_.scroll_count = screen.scroll_count;
    return true;
}

void CellWriter::draw(const console::Screen& screen) {
    if (shown_valid_ && screen.scroll_count > shown_.scroll_count && !scroll(screen))
        shown_valid_ = false;
    const int rows = std::min(window_.rows, console::kRows);
    const int columns = std::min(window_.columns, console::kColumns);
    int top = rows + 1;
    int bottom = 0;
    int left = columns + 1;
    int right = 0;
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            if (shown_valid_ && screen.cell(row, column) == shown_.cell(row, column)) continue;
            top = std::min(top, row);
            bottom = std::max(bottom, row);
            left = std::min(left, column);
            right = std::max(right, column);
        }
    }
    if (bottom == 0) return;

    const int width = right - left + 1;
    const int height = bottom - top + 1;
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(width * height));
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            cells[static_cast<std::size_t>((row - top) * width + (column - left))] =
                cell_of(screen.cell(row, column));

    SMALL_RECT region{
        static_cast<SHORT>(window_.left + left - 1), static_cast<SHORT>(window_.top + top - 1),
        static_cast<SHORT>(window_.left + right - 1), static_cast<SHORT>(window_.top + bottom - 1)};
    const COORD size{static_cast<SHORT>(width), static_cast<SHORT>(height)};
    // A console that takes none of it has gone; there is nobody left to
    // show the screen or an error to.
    if (WriteConsoleOutputW(output_, cells.data(), size, COORD{0, 0}, &region)) {
        shown_ = screen;
        shown_valid_ = true;
    }
}

void CellWriter::place_cursor(const console::Screen& screen, console::CursorShape cursor) {
    // A cursor in column 81 (a full row) shows on column 80.
    const console::Position at{screen.cursor.row,
                               std::min(screen.cursor.column, console::kColumns)};
    if (cursor_valid_ && at == cursor_at_ && cursor == cursor_shape_) return;
    if (at.row <= window_.rows)
        SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(window_.left + at.column - 1),
                                                static_cast<SHORT>(window_.top + at.row - 1)});
    CONSOLE_CURSOR_INFO info{};
    info.dwSize = cursor == console::CursorShape::Block ? kLowerHalfSize : kUnderlineSize;
    info.bVisible = cursor == console::CursorShape::Hidden ? FALSE : TRUE;
    SetConsoleCursorInfo(output_, &info);
    cursor_at_ = at;
    cursor_shape_ = cursor;
    cursor_valid_ = true;
}

}  // namespace win_console
