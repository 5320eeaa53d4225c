#include "vt/cursor_moves.hpp"

#include <algorithm>
#include <array>
#include <charconv>

namespace vt {

namespace {

// A sequence is put together in a buffer and made a string once: the
// updater weighs a move to every run it might draw next, and a string
// grown piece by piece cost most of the first screen's time.
class Sequence {
  public:
    Sequence() { append("\x1b["); }
    void append(std::string_view text) {
        for (const char c : text) *end_++ = c;
    }
    void append(int n) { end_ = std::to_chars(end_, text_.data() + text_.size(), n).ptr; }
    std::string text() const {
        return std::string(text_.data(), static_cast<std::size_t>(end_ - text_.data()));
    }

  private:
    // ESC [, two numbers of at most 11 characters, a separator, a final byte.
    std::array<char, 32> text_{};
    char* end_ = text_.data();
};

}  // namespace

std::string csi_count(int n, char final_byte) {
    Sequence s;
    if (n != 1) s.append(n);
    s.append(std::string_view(&final_byte, 1));
    return s.text();
}

std::string cursor_position(console::Position p) {
    Sequence s;
    if (p.row != 1 || p.column != 1) {
        s.append(p.row);
        if (p.column != 1) {
            s.append(";");
            s.append(p.column);
        }
    }
    s.append("H");
    return s.text();
}

std::string repeat(int count) {
    return "\x1b[" + std::to_string(count) + "b";
}

bool may_repeat(std::string_view glyph, bool line_drawing) {
    return !line_drawing && glyph.size() == 1 && glyph[0] >= 0x20 && glyph[0] <= 0x7E;
}

std::string vertical_move(int from, int to, int last_feed_row) {
    if (to == from) return "";
    if (to < from) return csi_count(from - to, 'A');
    // Line feeds win for one to three rows; at four both take 4 bytes and the sequence is kept.
    const std::string by_sequence = csi_count(to - from, 'B');
    // The output is not post-processed, so a line feed keeps the column.
    if (to <= last_feed_row && to - from < static_cast<int>(by_sequence.size()))
        return std::string(static_cast<std::size_t>(to - from), '\n');
    return by_sequence;
}

std::string horizontal_move(int from, int to, std::optional<std::string_view> rewritten) {
    if (to == from) return "";
    if (to < from) {
        const std::string by_sequence = csi_count(from - to, 'D');
        if (from - to < static_cast<int>(by_sequence.size()))
            return std::string(static_cast<std::size_t>(from - to), '\b');
        return by_sequence;
    }
    std::string by_sequence = csi_count(to - from, 'C');
    if (rewritten && rewritten->size() < by_sequence.size()) return std::string(*rewritten);
    return by_sequence;
}

std::string cheapest_move(std::optional<console::Position> from, console::Position to,
                          const MoveRoom& room) {
    if (from == to) return "";
    std::string best = cursor_position(to);
    if (!from) return best;
    const bool crosses_bottom_margin =
        room.region_bottom != 0 && from->row <= room.region_bottom && to.row > room.region_bottom;
    if (crosses_bottom_margin) return best;
    const auto along = [&](int start) {
        std::optional<std::string> again;
        const int passed = to.column - start;
        // Each cell passed over takes a byte at least: past a few cells
        // the sequence is shorter than any text drawing them again.
        if (passed > 0 && room.rewritten) {
            const std::size_t limit = csi_count(passed, 'C').size();
            if (static_cast<std::size_t>(passed) < limit)
                again = room.rewritten(to.row, start, to.column, limit);
        }
        return horizontal_move(start, to.column, again);
    };
    const std::string down = vertical_move(from->row, to.row, room.last_feed_row);
    // Each candidate is the move down, what comes before the move along
    // the row, and that move, which takes a byte at least when the column
    // changes: a candidate that cannot be shorter than the best so far is
    // not worked out. The updater asks this for every run it might draw
    // next.
    const auto consider = [&](std::string_view before_along, int start) {
        const std::size_t least = down.size() + before_along.size() + (to.column != start ? 1 : 0);
        if (least >= best.size()) return;
        const std::string moved = along(start);
        if (down.size() + before_along.size() + moved.size() >= best.size()) return;
        best.assign(down).append(before_along).append(moved);
    };
    consider("", from->column);
    consider("\r", 1);
    return best;
}

BlankForm cheapest_blanking(const BlankCosts& costs) {
    BlankForm best = BlankForm::Written;
    std::size_t best_cost = costs.written;
    const auto consider = [&](BlankForm form, std::optional<std::size_t> cost) {
        // Strictly less, so a tie keeps the form considered earlier, written blanks first of all.
        if (cost && *cost < best_cost) {
            best = form;
            best_cost = *cost;
        }
    };
    consider(BlankForm::ErasedStretch, costs.erased_stretch);
    consider(BlankForm::ErasedToEnd, costs.erased_to_end);
    consider(BlankForm::ErasedFromStart, costs.erased_from_start);
    return best;
}

std::size_t written_blanks_cost(int length, bool repeats) {
    const auto spaces = static_cast<std::size_t>(std::max(length, 0));
    if (!repeats || length < 2) return spaces;
    // One space is written and then repeated: 10 blanks cost 1 + 4 = 5 bytes.
    return std::min(spaces, 1 + repeat(length - 1).size());
}

std::size_t erased_stretch_cost(int length) {
    // ECH leaves the cursor where it was, and the next cell drawn is
    // past the run: at least one byte more to get there.
    return csi_count(length, 'X').size() + 1;
}

}  // namespace vt
