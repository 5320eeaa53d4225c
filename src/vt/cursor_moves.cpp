#include "vt/cursor_moves.hpp"

#include <algorithm>

namespace vt {

std::string csi_count(int n, char final_byte) {
    std::string s = "\x1b[";
    if (n != 1) s += std::to_string(n);
    s += final_byte;
    return s;
}

std::string cursor_position(console::Position p) {
    std::string s = "\x1b[";
    if (p.row != 1 || p.column != 1) {
        s += std::to_string(p.row);
        if (p.column != 1) {
            s += ';';
            s += std::to_string(p.column);
        }
    }
    s += 'H';
    return s;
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
        if (to.column > start && room.rewritten)
            again =
                room.rewritten(to.row, start, to.column, csi_count(to.column - start, 'C').size());
        return horizontal_move(start, to.column, again);
    };
    const std::string down = vertical_move(from->row, to.row, room.last_feed_row);
    const std::string candidates[] = {down + along(from->column), down + "\r" + along(1)};
    for (const std::string& candidate : candidates)
        if (candidate.size() < best.size()) best = candidate;
    return best;
}

BlankForm cheapest_blanking(const BlankCosts& costs) {
    BlankForm best = BlankForm::Written;
    std::size_t best_cost = costs.written;
    const auto consider = [&](BlankForm form, std::optional<std::size_t> cost) {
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
    return std::min(spaces, 1 + repeat(length - 1).size());
}

std::size_t erased_stretch_cost(int length) {
    // ECH leaves the cursor where it was, and the next cell drawn is
    // past the run: at least one byte more to get there.
    return csi_count(length, 'X').size() + 1;
}

}  // namespace vt
