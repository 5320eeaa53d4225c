// The sequences the updater sends (those marked * only where the
// terminal's description lists them, or as it spells them):
//   CSI ? 7 l *      autowrap off, so that column 80 can be written
//   CSI 1 ; 24 r *   rows 1 to 24 as the scroll region (the terminal's last
//                    row when it has fewer)
//   CSI fg ; bg m, and then only the parts that change: fg 30-37 and
//                    90-97, bg 40-47, blink 5 / 25; CSI m for the
//                    terminal's own colours
//   CSI 2 J          clear, in the current background, before a repaint
//   CSI K, CSI 1 K *, CSI n X *   erase to the end or from the start of the
//                    row, erase n cells
//   CSI n b *        repeat the last glyph n times
//   CSI row ; col H, CSI n A/B/C/D, CR, BS, LF (only where it cannot
//                    scroll)   cursor moves
//   LF on row 24     scrolls rows 1 to 24 within the region
//   CSI ? 25 l / h * cursor hidden / shown
//   CSI 3 SP q, CSI 1 SP q *   blinking underline (overwrite), blinking block
//                    (insert)
//   UTF-8            the code page 437 glyphs in a UTF-8 locale
//   enacs, smacs, rmacs *  the line-drawing set for the box glyphs in any
//                    other locale, the rest in its own character set
// Never the alternate screen: what the program showed stays after it ends.
// What gives each mode back on the way out is in vt/way_out.hpp.
#include "vt/screen_update.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "vt/cursor_moves.hpp"

#include "values/code_page.hpp"

namespace vt {
namespace {

// The PC's colour numbers (blue 1, green 2, red 4) in ANSI order (red 1,
// green 2, blue 4).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

using values::is_blank_glyph;

constexpr console::Attribute kBlinkBit = 0x80;

// The terminal's own colours and rendition; erasing to the row's end and
// from its start to the cursor.
constexpr std::string_view kResetRendition = "\x1b[m";
constexpr std::string_view kEraseToEnd = "\x1b[K";
constexpr std::string_view kEraseFromStart = "\x1b[1K";

// Blank cells (a space, byte 0 or byte 255) differ only by their
// background.
bool looks_same(const console::Cell& a, const console::Cell& b) {
    if (is_blank_glyph(a.byte) && is_blank_glyph(b.byte))
        return console::background_of(a.attribute) == console::background_of(b.attribute);
    return a == b;
}

int foreground_code(console::Attribute a) {
    const int f = console::foreground_of(a);
    return (f < 8 ? 30 : 90) + kAnsiColour[f & 7];
}
int background_code(int background) {
    return 40 + kAnsiColour[background & 7];
}

console::Attribute with_background(console::Attribute a, int background) {
    return static_cast<console::Attribute>((a & ~0x70) | ((background & 7) << 4));
}

// How a blank goes out: a space, outside the line-drawing set.
const GlyphSet::Glyph& blank_glyph() {
    static const GlyphSet::Glyph blank{" ", false};
    return blank;
}

void append_number(int n, std::string& out) {
    out += std::to_string(n);
}

}  // namespace

ScreenUpdater::ScreenUpdater(std::shared_ptr<const Capabilities> capabilities)
    : capabilities_(std::move(capabilities)) {}

int ScreenUpdater::visible_rows() const {
    return std::clamp(size_.rows, 1, console::kRows);
}
int ScreenUpdater::visible_columns() const {
    return std::clamp(size_.columns, 1, console::kColumns);
}
int ScreenUpdater::region_bottom() const {
    if (!terminal().scroll_region) return 0;
    const int bottom = std::min(size_.rows, console::kLastScrollingRow);
    return bottom >= 2 ? bottom : 0;
}

console::Attribute ScreenUpdater::look_of(console::Attribute attribute) const {
    if (terminal().colours) return attribute;
    const bool bright = terminal().bold && console::foreground_of(attribute) >= 8;
    const auto look = console::make_attribute(bright ? 15 : 7, 0);
    return static_cast<console::Attribute>(look | (attribute & kBlinkBit));
}

console::Screen ScreenUpdater::as_shown(const console::Screen& screen) const {
    console::Screen looks = screen;
    for (int row = 1; row <= console::kRows; ++row)
        for (int column = 1; column <= console::kColumns; ++column) {
            console::Cell& cell = looks.cell(row, column);
            cell.attribute = look_of(cell.attribute);
        }
    return looks;
}

bool ScreenUpdater::shows(int row, int column, const console::Cell& cell) const {
    return !is_unknown(row, column) && looks_same(shown_.cell(row, column), cell);
}

bool ScreenUpdater::is_unknown(int row, int column) const {
    return unknown_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

bool ScreenUpdater::row_has_unknown(int row) const {
    const auto& cells = unknown_[static_cast<std::size_t>(row - 1)];
    return std::memchr(cells.data(), true, cells.size()) != nullptr;
}

void ScreenUpdater::set_unknown(int row, int column, bool unknown) {
    unknown_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = unknown;
}

// Whether every cell of the row is known and the same as in `next`: most
// rows of an update, and much quicker to tell than cell by cell.
bool ScreenUpdater::shows_row(const console::Screen& next, int row) const {
    static_assert(std::has_unique_object_representations_v<console::Cell>,
                  "cells compare as their bytes");
    if (row_has_unknown(row)) return false;
    const auto columns = static_cast<std::size_t>(visible_columns());
    return std::memcmp(shown_.row(row).data(), next.row(row).data(),
                       columns * sizeof(console::Cell)) == 0;
}

void ScreenUpdater::set_shown(int row, int column, const console::Cell& cell) {
    shown_.cell(row, column) = cell;
    set_unknown(row, column, false);
}

void ScreenUpdater::forget() {
    screen_known_ = false;
    modes_set_ = false;
    colours_.reset();
    colours_default_ = false;
    cursor_.reset();
    line_drawing_on_ = false;
}

void ScreenUpdater::forget_cursor() {
    cursor_visible_.reset();
    cursor_shape_.reset();
}

void ScreenUpdater::forget_modes() {
    modes_set_ = false;
}

void ScreenUpdater::assume_shown(const console::Screen& screen,
                                 std::optional<console::Position> cursor, TerminalSize size) {
    forget();
    forget_cursor();
    size_ = size;
    shown_ = terminal().colours ? screen : as_shown(screen);
    for (auto& row : unknown_) row.fill(false);
    screen_known_ = true;
    if (cursor && cursor->row >= 1 && cursor->row <= size_.rows && cursor->column >= 1 &&
        cursor->column <= size_.columns)
        cursor_ = cursor;
}

void ScreenUpdater::leave_scrolled_in_blanks() {
    leave_scrolled_in_blanks_ = true;
}

void ScreenUpdater::update(const console::Screen& model, console::CursorShape cursor,
                           TerminalSize size, std::string& out) {
    // Without colours the cells are drawn as they can look there.
    std::optional<console::Screen> looks;
    const console::Screen& next = terminal().colours ? model : looks.emplace(as_shown(model));
    if (size != size_) {
        forget();
        size_ = size;
    }
    // A hidden cursor is hidden before drawing, so that it does not run
    // along with the drawing.
    if (cursor == console::CursorShape::Hidden && cursor_visible_ != false &&
        terminal().cursor_hiding) {
        out += "\x1b[?25l";
        cursor_visible_ = false;
    }
    if (!modes_set_) {
        if (terminal().autowrap_switch) out += "\x1b[?7l";
        // The line-drawing set where the terminal needs it enabled (again
        // after another program had the terminal).
        if (!capabilities_->glyphs.is_utf8()) out += terminal().enable_line_drawing;
        if (const int bottom = region_bottom()) {
            // Setting the scroll region also moves the cursor home.
            out += "\x1b[1;";
            append_number(bottom, out);
            out += 'r';
            cursor_ = console::Position{1, 1};
        }
        modes_set_ = true;
    }
    if (!screen_known_) {
        repaint_from_blank(next, out);
    } else if (next.scroll_count > shown_.scroll_count) {
        scroll(next, next.scroll_count - shown_.scroll_count, out);
    }
    leave_scrolled_in_blanks_ = false;
    shown_.scroll_count = next.scroll_count;
    draw_changes(next, out);
    place_cursor(next, cursor, out);
}

// Clears the terminal in the background most of the screen's blanks have,
// so that only the other cells need drawing.
void ScreenUpdater::repaint_from_blank(const console::Screen& next, std::string& out) {
    std::array<int, 8> blanks_in{};
    std::optional<console::Attribute> first_drawn;
    for (int row = 1; row <= visible_rows(); ++row)
        for (int column = 1; column <= visible_columns(); ++column) {
            const console::Cell& cell = next.cell(row, column);
            if (is_blank_glyph(cell.byte)) {
                ++blanks_in[console::background_of(cell.attribute)];
            } else if (!first_drawn) {
                first_drawn = cell.attribute;
            }
        }
    const int background =
        static_cast<int>(std::max_element(blanks_in.begin(), blanks_in.end()) - blanks_in.begin());
    screen_known_ = true;
    if (!terminal().erases_in_drawn_background()) {
        // The clear fills in the terminal's own background, which no cell
        // of the program's has: every cell is drawn after it.
        reset_colours(out);
        out += "\x1b[2J";
        for (auto& row : unknown_) row.fill(true);
        return;
    }
    // The first SGR sends every part; taking the first drawn cell's
    // colours saves changing them right after.
    set_colours(with_background(first_drawn.value_or(console::kNormalAttribute), background), out);
    out += "\x1b[2J";
    const console::Cell blank{' ', console::make_attribute(7, background)};
    for (int row = 1; row <= console::kRows; ++row) std::ranges::fill(shown_.row(row), blank);
    for (auto& row : unknown_) row.fill(false);
}

// Scrolls the terminal's region by line feeds at its bottom margin (every
// terminal has that, unlike CSI S), and makes the model follow: the rows
// brought in are blanks in the current background where the terminal
// erases in colour, and drawn again where it does not (they come in its
// own background; the colours are reset first so that they do on every
// terminal alike).
void ScreenUpdater::scroll(const console::Screen& next, std::uint64_t count, std::string& out) {
    const int bottom = region_bottom();
    if (bottom == 0 || count >= static_cast<std::uint64_t>(bottom)) return;  // repainted
    const int n = static_cast<int>(count);
    const bool in_colour = terminal().erases_in_drawn_background();
    if (in_colour) {
        const console::Cell& filler = next.cell(bottom, visible_columns());
        if (is_blank_glyph(filler.byte)) {
            set_background(console::background_of(filler.attribute), out);
        } else if (!colours_) {
            set_colours(console::kNormalAttribute, out);
        }
    } else {
        reset_colours(out);
    }
    move_to(console::Position{bottom, cursor_ ? cursor_->column : 1}, out);
    out.append(static_cast<std::size_t>(n), '\n');
    for (int row = 1; row <= bottom; ++row) {
        std::array<bool, console::kColumns>& unknown = unknown_[static_cast<std::size_t>(row - 1)];
        if (row + n <= bottom) {
            std::ranges::copy(shown_.row(row + n), shown_.row(row).begin());
            unknown = unknown_[static_cast<std::size_t>(row + n - 1)];
        } else if (in_colour) {
            std::ranges::fill(shown_.row(row), console::Cell{' ', *colours_});
            unknown.fill(false);
        } else if (leave_scrolled_in_blanks_) {
            // Blanks the terminal brought in in its own background stay
            // so; only the rest is drawn.
            const auto cells = next.row(row);
            auto shown = shown_.row(row);
            for (std::size_t at = 0; at < cells.size(); ++at) {
                unknown[at] = !is_blank_glyph(cells[at].byte);
                if (!unknown[at]) shown[at] = cells[at];
            }
        } else {
            unknown.fill(true);
        }
    }
}

// Which rows hold a cell the terminal does not show yet, and the colours
// and kinds of glyph of the changed cells. The passes that follow leave
// every other row alone: drawing or erasing touches only the row it is
// on, so a row that shows right before them still does after each.
ScreenUpdater::Changes ScreenUpdater::find_changes(const console::Screen& next) {
    Changes changes;
    if (colours_) changes.colours.push_back(*colours_);
    rows_changed_.reset();
    const auto columns = static_cast<std::size_t>(visible_columns());
    for (int row = 1; row <= visible_rows(); ++row) {
        if (shows_row(next, row)) continue;
        // shows(), a row at a time.
        const auto shown = shown_.row(row);
        const auto cells = next.row(row);
        const auto& unknown = unknown_[static_cast<std::size_t>(row - 1)];
        for (std::size_t at = 0; at < columns; ++at) {
            const console::Cell& cell = cells[at];
            if (!unknown[at] && looks_same(shown[at], cell)) continue;
            rows_changed_[static_cast<std::size_t>(row - 1)] = true;
            if (is_blank_glyph(cell.byte)) continue;
            changes.line_drawing = changes.line_drawing || is_line_drawing(cell);
            if (std::find(changes.colours.begin(), changes.colours.end(), cell.attribute) ==
                changes.colours.end())
                changes.colours.push_back(cell.attribute);
        }
    }
    return changes;
}

bool ScreenUpdater::given_up(const std::string& drawn) const {
    return drawn.size() >= give_up_at_;
}

bool ScreenUpdater::row_changed(int row) const {
    return rows_changed_[static_cast<std::size_t>(row - 1)];
}

// Draws the changed cells in the cheapest of up to three orders: row by
// row; colour by colour (all blanks first, then the cells of each colour,
// nearest run first); and, outside UTF-8, row by row with the line-drawing
// glyphs left to the end. Rendering each is worth it because none wins on
// its own: the main screen's frame, labels and fields alternate colours
// along every row, where colour by colour saves an SGR per change and
// draws a frame's sides down their columns (the bench's first screen:
// 2248 bytes instead of 2418 for xterm in UTF-8, 1318 instead of 1667 in
// C); where the terminal lacks bce every blank is written and row by row
// wins, as it does for a small change; and where entering and leaving the
// line-drawing set is long (ESC ( 0 and ESC ( B, six bytes around each of
// the frame's sides on vt220) drawing its glyphs together saves more than
// the moves back to them cost (2607 bytes instead of 2705 there).
void ScreenUpdater::draw_changes(const console::Screen& next, std::string& out) {
    const Changes changes = find_changes(next);
    const bool by_colour = changes.colours.size() > 1;
    if (!by_colour && !changes.line_drawing) {
        draw_pass(next, CellsToDraw{}, out);
        return;
    }
    std::optional<ScreenUpdater> best;
    std::string best_bytes;
    const auto attempt = [&](Order order) {
        ScreenUpdater drawn = *this;
        // As long as the shortest so far, a drawing can no longer win.
        if (best) drawn.give_up_at_ = best_bytes.size();
        std::string bytes;
        drawn.draw_in(order, next, changes, bytes);
        if (best && bytes.size() >= best_bytes.size()) return;
        best.emplace(std::move(drawn));
        best_bytes = std::move(bytes);
    };
    attempt(Order::ByRow);
    if (by_colour) attempt(Order::ByColour);
    if (changes.line_drawing) attempt(Order::LineDrawingLast);
    *this = std::move(*best);
    give_up_at_ = std::string::npos;
    out += best_bytes;
}

void ScreenUpdater::draw_in(Order order, const console::Screen& next, const Changes& changes,
                            std::string& out) {
    switch (order) {
        case Order::ByRow:
            draw_pass(next, CellsToDraw{}, out);
            return;
        case Order::ByColour:
            draw_pass(next, CellsToDraw{CellsToDraw::Kind::Blanks}, out);
            for (const console::Attribute colour : changes.colours)
                draw_colour(next, colour, CellsToDraw::Glyphs::Any, out);
            return;
        case Order::LineDrawingLast:
            draw_pass(next,
                      CellsToDraw{CellsToDraw::Kind::All, 0, CellsToDraw::Glyphs::NotLineDrawing},
                      out);
            draw_line_drawing(next, changes.colours, out);
            return;
    }
}

// The changed cells of one colour, run by run, each time going on with
// the run that is cheapest to reach: a frame's vertical lines are drawn
// down their columns, which costs less than crossing the rows. Past a few
// hundred runs the search would cost more than it saves.
void ScreenUpdater::draw_colour(const console::Screen& next, console::Attribute colour,
                                CellsToDraw::Glyphs glyphs, std::string& out) {
    if (given_up(out)) return;
    struct Run {
        int row;
        int first;
        int last;
    };
    std::vector<Run> runs;
    const auto wanted = [&](int row, int column) {
        const console::Cell& cell = next.cell(row, column);
        return !is_blank_glyph(cell.byte) && cell.attribute == colour && takes(glyphs, cell) &&
               !shows(row, column, cell);
    };
    for (int row = 1; row <= visible_rows(); ++row) {
        if (!row_changed(row)) continue;
        for (int column = 1; column <= visible_columns(); ++column) {
            if (!wanted(row, column)) continue;
            Run run{row, column, column};
            while (run.last < visible_columns() && wanted(row, run.last + 1)) ++run.last;
            runs.push_back(run);
            column = run.last;
        }
    }
    constexpr std::size_t kMostRunsSearched = 200;
    if (runs.size() > kMostRunsSearched) {
        draw_pass(next, CellsToDraw{CellsToDraw::Kind::OneColour, colour, glyphs}, out);
        return;
    }
    std::vector<bool> drawn(runs.size(), false);
    for (std::size_t left = runs.size(); left > 0; --left) {
        std::size_t best = 0;
        std::size_t best_cost = std::string::npos;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (drawn[i]) continue;
            const std::size_t cost = movement(console::Position{runs[i].row, runs[i].first}).size();
            if (cost < best_cost) {
                best = i;
                best_cost = cost;
            }
        }
        if (given_up(out)) return;
        drawn[best] = true;
        const Run& run = runs[best];
        move_to(console::Position{run.row, run.first}, out);
        write_cells(next, run.row, run.first, run.last, out);
    }
}

bool ScreenUpdater::is_line_drawing(const console::Cell& cell) const {
    return !is_blank_glyph(cell.byte) && glyph_of(cell.byte).line_drawing;
}

bool ScreenUpdater::takes(CellsToDraw::Glyphs glyphs, const console::Cell& cell) const {
    switch (glyphs) {
        case CellsToDraw::Glyphs::Any:
            return true;
        case CellsToDraw::Glyphs::NotLineDrawing:
            return !is_line_drawing(cell);
        case CellsToDraw::Glyphs::LineDrawingOnly:
            return is_line_drawing(cell);
    }
    return true;
}

void ScreenUpdater::draw_line_drawing(const console::Screen& next,
                                      const std::vector<console::Attribute>& colours,
                                      std::string& out) {
    std::vector<console::Attribute> drawn = colours;
    for (int row = 1; row <= visible_rows(); ++row) {
        if (!row_changed(row)) continue;
        for (int column = 1; column <= visible_columns(); ++column) {
            const console::Cell& cell = next.cell(row, column);
            if (is_line_drawing(cell) && !shows(row, column, cell) &&
                std::find(drawn.begin(), drawn.end(), cell.attribute) == drawn.end())
                drawn.push_back(cell.attribute);
        }
    }
    for (const console::Attribute colour : drawn)
        draw_colour(next, colour, CellsToDraw::Glyphs::LineDrawingOnly, out);
}

// One pass row by row over the changed cells: all of them, only the
// blanks, or only the non-blank cells in one colour.
bool ScreenUpdater::wanted(CellsToDraw which, const console::Cell& cell) const {
    if (!takes(which.glyphs, cell)) return false;
    switch (which.kind) {
        case CellsToDraw::Kind::All:
            return true;
        case CellsToDraw::Kind::Blanks:
            return is_blank_glyph(cell.byte);
        case CellsToDraw::Kind::OneColour:
            return !is_blank_glyph(cell.byte) && cell.attribute == which.colour;
    }
    return true;
}

void ScreenUpdater::draw_pass(const console::Screen& next, CellsToDraw which, std::string& out) {
    const int columns = visible_columns();
    for (int row = 1; row <= visible_rows(); ++row) {
        if (given_up(out)) return;
        if (!row_changed(row)) continue;
        int column = 1;
        while (column <= columns) {
            const console::Cell& cell = next.cell(row, column);
            if (shows(row, column, cell) || !wanted(which, cell)) {
                ++column;
                continue;
            }
            move_to(console::Position{row, column}, out);
            if (is_blank_glyph(cell.byte)) {
                if (const std::optional<int> after = erase_blanks(next, which, row, column, out)) {
                    column = *after;
                    continue;
                }
            }
            // A run of the same cell is written at once; with a repeat it
            // may take in cells already shown.
            int same_end = column;
            while (same_end < columns && looks_same(next.cell(row, same_end + 1), cell) &&
                   (terminal().repeats || !shows(row, same_end + 1, next.cell(row, same_end + 1))))
                ++same_end;
            write_cells(next, row, column, same_end, out);
            column = same_end + 1;
        }
    }
}

ScreenUpdater::BlankRun ScreenUpdater::blank_run(const console::Screen& next, int row,
                                                 int column) const {
    const int columns = visible_columns();
    const int background = console::background_of(next.cell(row, column).attribute);
    BlankRun run{column, column, column, false};
    while (run.end + 1 <= columns && is_blank_glyph(next.cell(row, run.end + 1).byte) &&
           console::background_of(next.cell(row, run.end + 1).attribute) == background) {
        ++run.end;
        if (!shows(row, run.end, next.cell(row, run.end))) run.last_changed = run.end;
    }
    run.to_edge = run.end == columns && size_.columns <= console::kColumns;
    return run;
}

BlankCosts ScreenUpdater::blanking_costs(const console::Screen& next, CellsToDraw which, int row,
                                         const BlankRun& run) const {
    const int background = console::background_of(next.cell(row, run.first).attribute);
    BlankCosts costs;
    costs.written = written_blanks_cost(run.length(), terminal().repeats);
    if (run.to_edge) {
        costs.erased_to_end = kEraseToEnd.size();
    } else if (terminal().erases_characters) {
        costs.erased_stretch = erased_stretch_cost(run.length());
    } else if (which.kind == CellsToDraw::Kind::All && size_.columns <= console::kColumns) {
        // Without erasing a stretch, the row is erased from the blanks to
        // its end, or from its start to them, and what stood on the other
        // side drawn again.
        costs.erased_to_end = redraw_costs(next, row, run.end + 1, visible_columns(), background) +
                              kEraseToEnd.size();
        if (terminal().erases_to_row_start)
            costs.erased_from_start = redraw_costs(next, row, 1, run.first - 1, background) +
                                      kEraseFromStart.size() +
                                      movement(console::Position{row, run.end}).size() +
                                      movement(console::Position{row, 1}).size();
    }
    return costs;
}

// A run of blanks in one background up to its last changed cell is erased
// at once where that is shorter than writing it.
std::optional<int> ScreenUpdater::erase_blanks(const console::Screen& next, CellsToDraw which,
                                               int row, int column, std::string& out) {
    // Erasing fills in the terminal's own background where it does not
    // erase in colour, and no cell of the program's has that: there the
    // blanks are written.
    if (!terminal().erases_in_drawn_background()) return std::nullopt;
    const BlankRun run = blank_run(next, row, column);
    const int background = console::background_of(next.cell(row, column).attribute);
    switch (cheapest_blanking(blanking_costs(next, which, row, run))) {
        case BlankForm::Written:
            return std::nullopt;
        case BlankForm::ErasedStretch:
            set_background(background, out);
            out += csi_count(run.length(), 'X');
            for (int c = column; c < column + run.length(); ++c)
                set_shown(row, c, console::Cell{' ', *colours_});
            return column + run.length();
        case BlankForm::ErasedToEnd:
            set_background(background, out);
            out += kEraseToEnd;
            for (int c = column; c <= visible_columns(); ++c)
                set_shown(row, c, console::Cell{' ', *colours_});
            return run.end + 1;
        case BlankForm::ErasedFromStart:
            move_to(console::Position{row, run.end}, out);
            set_background(background, out);
            out += kEraseFromStart;
            for (int c = 1; c <= run.end; ++c) set_shown(row, c, console::Cell{' ', *colours_});
            // What stood left of the blanks is drawn again.
            return 1;
    }
    return std::nullopt;
}

// Roughly what drawing again costs the cells `first` to `last` of a row
// that an erase in `background` would blank although they are shown
// right: their glyphs, the blanks between them, a move for each group and
// a colour change wherever the colour changes.
std::size_t ScreenUpdater::redraw_costs(const console::Screen& next, int row, int first, int last,
                                        int background) const {
    constexpr std::size_t kMove = 4;
    constexpr std::size_t kColourChange = 5;
    constexpr int kLongestGapWritten = 4;
    std::size_t cost = 0;
    int gap = -1;  // blanks since the last cell redrawn; -1 before the first
    std::optional<console::Attribute> colour;
    for (int column = std::max(first, 1); column <= std::min(last, visible_columns()); ++column) {
        const console::Cell& cell = next.cell(row, column);
        if (is_blank_glyph(cell.byte) && console::background_of(cell.attribute) == background) {
            if (gap >= 0) ++gap;
            continue;
        }
        cost += is_blank_glyph(cell.byte) ? 1 : glyph_of(cell.byte).text.size();
        if (gap < 0 || gap > kLongestGapWritten) {
            cost += kMove;
        } else {
            cost += static_cast<std::size_t>(gap);
        }
        if (!is_blank_glyph(cell.byte) && colour != cell.attribute) {
            cost += kColourChange;
            colour = cell.attribute;
        }
        gap = 0;
    }
    return cost;
}

// After the first of cells `column` to `same_end`, all alike, the rest as a
// repeat where the terminal has one and it is shorter.
bool ScreenUpdater::repeated_after_first(const console::Screen& next, int row, int column,
                                         int same_end, std::string& out) {
    const int repeats = same_end - column;
    if (repeats == 0 || !terminal().repeats) return false;
    // Without autowrap switched off, a repeat into the last column would
    // leave a wrap pending after it.
    if (!terminal().autowrap_switch && same_end >= size_.columns) return false;
    const console::Cell& cell = next.cell(row, column);
    const GlyphSet::Glyph& glyph = is_blank_glyph(cell.byte) ? blank_glyph() : glyph_of(cell.byte);
    if (!may_repeat(glyph.text, glyph.line_drawing)) return false;
    const std::string repeated = repeat(repeats);
    if (repeated.size() >= static_cast<std::size_t>(repeats) * glyph.text.size()) return false;
    out += repeated;
    return true;
}

void ScreenUpdater::write_cells(const console::Screen& next, int row, int first, int last,
                                std::string& out) {
    int column = first;
    while (column <= last) {
        const console::Cell& cell = next.cell(row, column);
        int same_end = column;
        while (same_end < last && looks_same(next.cell(row, same_end + 1), cell)) ++same_end;
        write_cell(row, column, cell, out);
        if (repeated_after_first(next, row, column, same_end, out)) {
            for (int c = column + 1; c <= same_end; ++c)
                set_shown(row, c, shown_.cell(row, column));
            if (cursor_) cursor_ = console::Position{row, std::min(same_end + 1, size_.columns)};
            column = same_end + 1;
            continue;
        }
        for (int c = column + 1; c <= same_end; ++c) write_cell(row, c, next.cell(row, c), out);
        column = same_end + 1;
    }
}

// Inside the line-drawing set only its own glyphs go out: some terminals
// show anything else there as an empty box, capitals and digits included.
bool ScreenUpdater::writes_as_is(const GlyphSet::Glyph& glyph) const {
    return glyph.line_drawing == line_drawing_on_;
}

void ScreenUpdater::switch_line_drawing(const GlyphSet::Glyph& glyph, std::string& out) {
    if (writes_as_is(glyph)) return;
    out += glyph.line_drawing ? terminal().start_line_drawing : terminal().end_line_drawing;
    line_drawing_on_ = glyph.line_drawing;
}

void ScreenUpdater::write_cell(int row, int column, const console::Cell& cell, std::string& out) {
    const bool last_column = column >= size_.columns;
    // A terminal that cannot switch autowrap off and wraps at once would
    // scroll on the bottom right cell: it stays as it is.
    if (last_column && row >= size_.rows && !terminal().autowrap_switch && !terminal().wrap_waits)
        return;
    if (is_blank_glyph(cell.byte)) {
        set_background(console::background_of(cell.attribute), out);
        switch_line_drawing(blank_glyph(), out);
        out += ' ';
        set_shown(row, column, console::Cell{' ', *colours_});
    } else {
        set_colours(cell.attribute, out);
        const GlyphSet::Glyph& glyph = glyph_of(cell.byte);
        switch_line_drawing(glyph, out);
        out += glyph.text;
        set_shown(row, column, cell);
    }
    if (!last_column) {
        cursor_ = console::Position{row, column + 1};
    } else if (!terminal().autowrap_switch) {
        // Wrapped, or about to: only an absolute move is sure now.
        cursor_.reset();
    }
    // With autowrap off the cursor stays on the terminal's last column.
}

void ScreenUpdater::place_cursor(const console::Screen& next, console::CursorShape cursor,
                                 std::string& out) {
    const console::Position target{std::clamp(next.cursor.row, 1, visible_rows()),
                                   std::clamp(next.cursor.column, 1, visible_columns())};
    if (cursor_ != target) move_to(target, out);
    if (cursor == console::CursorShape::Hidden) return;
    if (cursor_shape_ != cursor && terminal().cursor_shapes) {
        // Blinking underline and blinking block: the nearest this terminal
        // family has to the PC's underline and half-cell cursors.
        out += cursor == console::CursorShape::Underline ? "\x1b[3 q" : "\x1b[1 q";
        cursor_shape_ = cursor;
    }
    if (cursor_visible_ != true && terminal().cursor_hiding) {
        out += "\x1b[?25h";
        cursor_visible_ = true;
    }
}

void ScreenUpdater::move_to(console::Position to, std::string& out) {
    out += movement(to);
    cursor_ = to;
}

std::string ScreenUpdater::movement(console::Position to) const {
    MoveRoom room;
    room.region_bottom = region_bottom();
    // Without a scroll region a line feed on the last row scrolls the
    // whole screen; above it, it only moves down.
    room.last_feed_row = room.region_bottom != 0 ? room.region_bottom : size_.rows;
    room.rewritten = [this](int row, int from, int to_column, std::size_t limit) {
        return rewritten(row, from, to_column, limit);
    };
    return cheapest_move(cursor_, to, room);
}

// The cells passed over are already right; they can be written again when
// the current colours and character set draw them the same.
std::optional<std::string> ScreenUpdater::rewritten(int row, int from, int to,
                                                    std::size_t limit) const {
    if (!colours_) return std::nullopt;
    std::string text;
    for (int column = from; column < to; ++column) {
        if (is_unknown(row, column)) return std::nullopt;
        const console::Cell& cell = shown_.cell(row, column);
        if (is_blank_glyph(cell.byte)) {
            if (console::background_of(cell.attribute) != console::background_of(*colours_) ||
                line_drawing_on_)
                return std::nullopt;
            text += ' ';
        } else {
            if (cell.attribute != *colours_) return std::nullopt;
            const GlyphSet::Glyph& glyph = glyph_of(cell.byte);
            if (!writes_as_is(glyph)) return std::nullopt;
            text += glyph.text;
        }
        if (text.size() >= limit) return std::nullopt;
    }
    return text;
}

// SGR for a drawn character: only the parts that change, or all of them
// (after a reset) when the terminal's colours are not known.
void ScreenUpdater::set_colours(console::Attribute attribute, std::string& out) {
    if (colours_ == attribute) return;
    if (!terminal().colours) {
        set_rendition(attribute, out);
        return;
    }
    std::string parameters;
    const auto add = [&parameters](int code) {
        if (!parameters.empty()) parameters += ';';
        parameters += std::to_string(code);
    };
    if (!colours_) {
        add(foreground_code(attribute));
        add(background_code(console::background_of(attribute)));
        if (console::blinks(attribute)) add(5);
    } else {
        if (console::foreground_of(attribute) != console::foreground_of(*colours_))
            add(foreground_code(attribute));
        if (console::background_of(attribute) != console::background_of(*colours_))
            add(background_code(console::background_of(attribute)));
        if (console::blinks(attribute) != console::blinks(*colours_))
            add(console::blinks(attribute) ? 5 : 25);
    }
    out += "\x1b[" + parameters + "m";
    colours_ = attribute;
    colours_default_ = false;
}

void ScreenUpdater::reset_colours(std::string& out) {
    if (!colours_default_) out += kResetRendition;
    colours_.reset();
    // Without colours the terminal's own look is the plain one.
    if (!terminal().colours) colours_ = console::kNormalAttribute;
    colours_default_ = true;
}

// Without colours only bold and blinking are set. Either is switched off
// by a reset and the rest set again: vt100 and its kin know no SGR 22 or 25.
void ScreenUpdater::set_rendition(console::Attribute look, std::string& out) {
    const bool bold = console::foreground_of(look) >= 8;
    const bool blink = console::blinks(look);
    const bool keeps = colours_ && (bold || console::foreground_of(*colours_) < 8) &&
                       (blink || !console::blinks(*colours_));
    const bool was_bold = keeps && console::foreground_of(*colours_) >= 8;
    const bool was_blinking = keeps && console::blinks(*colours_);
    std::string parameters = keeps ? "" : "0";
    const auto add = [&parameters](const char* code) {
        if (!parameters.empty()) parameters += ';';
        parameters += code;
    };
    if (bold && !was_bold) add("1");
    if (blink && !was_blinking) add("5");
    out += parameters == "0" ? std::string(kResetRendition) : "\x1b[" + parameters + "m";
    colours_ = look;
    colours_default_ = !bold && !blink;
}

// SGR for a blank: only the background counts.
void ScreenUpdater::set_background(int background, std::string& out) {
    if (colours_ && console::background_of(*colours_) == background) return;
    set_colours(with_background(colours_.value_or(console::kNormalAttribute), background), out);
}

}  // namespace vt
