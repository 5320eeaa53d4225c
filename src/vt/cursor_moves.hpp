// The screen updater's cost model, as pure functions of where the cursor
// is and what the terminal has: the bytes of each way of moving the
// cursor and of each way of blanking a run of cells, and which is
// cheapest. The updater asks; nothing here knows the screen.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "screen/screen.hpp"

namespace vt {

// CSI n letter, leaving out a count of 1.
std::string csi_count(int n, char final_byte);
// CUP, leaving out the parts that are 1.
std::string cursor_position(console::Position p);
// CSI n b: the last character printed, n times more.
std::string repeat(int count);

// Only a 7-bit ASCII graphic character (or a space), printed outside the
// line-drawing set, may be repeated: tmux up to 3.4 ignores a repeat after
// any other character, and the line-drawing set's glyphs are not ASCII on
// every terminal.
bool may_repeat(std::string_view glyph, bool line_drawing);

// The rows a move may use line feeds in: up to `last_feed_row` a line
// feed only moves down (it scrolls on the region's bottom margin, or on
// the screen's last row without a region).
std::string vertical_move(int from, int to, int last_feed_row);
// A move along a row. Right, `rewritten` (when given) draws the cells
// passed over again as they are, which may be shorter than a sequence.
std::string horizontal_move(int from, int to, std::optional<std::string_view> rewritten = {});

// What the cheapest move needs to know of the terminal.
struct MoveRoom {
    int region_bottom = 0;  // the scroll region's bottom row, 0 without one
    int last_feed_row = 0;  // see vertical_move
    // The text that draws cells `from` to `to` - 1 of `row` again as they
    // are shown, when the current colours and character set can and it
    // is shorter than `limit` bytes.
    std::function<std::optional<std::string>(int row, int from, int to, std::size_t limit)>
        rewritten;
};

// The cheapest of: an absolute position, a relative move, a carriage
// return with a move along the row, or line feeds where they cannot
// scroll. From an unknown place only the absolute position is sure; a move
// down that starts inside the scroll region stops at its bottom margin,
// so a row below it is reached from above only by position.
std::string cheapest_move(std::optional<console::Position> from, console::Position to,
                          const MoveRoom& room);

// The ways of blanking a run of blanks in one background, and what each
// costs in bytes; nothing for a way the terminal or the rules do not
// allow here.
enum class BlankForm {
    Written,          // spaces, or a space and a repeat
    ErasedStretch,    // ECH, then a move past it
    ErasedToEnd,      // EL, and what stood after the run drawn again
    ErasedFromStart,  // EL1, and what stood before the run drawn again
};
struct BlankCosts {
    std::size_t written = 0;
    std::optional<std::size_t> erased_stretch;
    std::optional<std::size_t> erased_to_end;
    std::optional<std::size_t> erased_from_start;
};
// The cheapest form; on a tie the one earlier in BlankForm's order.
BlankForm cheapest_blanking(const BlankCosts& costs);

// What writing `length` blanks costs: spaces, or one space and a repeat
// where the terminal has it and that is shorter.
std::size_t written_blanks_cost(int length, bool repeats);
// What erasing `length` cells with ECH costs, with the least of a move
// past them (writing would have left the cursor there).
std::size_t erased_stretch_cost(int length);

}  // namespace vt
