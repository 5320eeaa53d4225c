// What the terminal shows, as far as the program knows it, and the bytes
// that turn it into a new screen. The updater remembers the cells it has
// drawn, the terminal's current colours, cursor, cursor shape and modes, and
// for each new screen appends to a string only what changed: colours only
// where they change, cheap cursor moves, erase sequences or repeats for
// runs of blanks, the changed cells in whichever of a few orders is
// shortest, and the terminal's own scrolling for rows 1 to 24.
// Nothing here does I/O, so tests can feed the bytes to a terminal
// emulator; what each move and erase costs is in vt/cursor_moves.
//
// It sends only what the terminal's description offers, and only what
// every terminal of that name renders alike: a repeat only after a 7-bit
// ASCII character, nothing but line-drawing glyphs inside the line-drawing
// set, and where the description lacks bce no erase, clear or scroll over
// a background of the program's (blanks are written instead). Where it has
// no colours none are sent: the bright foregrounds show in bold, where it
// has that, and every cell in the terminal's own background. While it
// runs, the terminal is kept with autowrap off (so column 80 can be
// written without wrapping) and with rows 1 to 24 as the scroll region
// (row 25 never scrolls), where it has them. Cells outside a terminal
// smaller than 80 x 25 are never written. Glyphs go out as the locale's
// character set has them, the box glyphs through the line-drawing set
// outside UTF-8.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screen/cursor_shape.hpp"
#include "screen/screen.hpp"
#include "vt/cursor_moves.hpp"
#include "vt/glyph_set.hpp"
#include "vt/terminal_description.hpp"

namespace vt {

struct TerminalSize {
    int rows = console::kRows;
    int columns = console::kColumns;

    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// What the updater may send: the terminal's description and how the
// locale's character set shows each byte.
struct Capabilities {
    TerminalDescription terminal = TerminalDescription::xterm();
    GlyphSet glyphs = GlyphSet::utf8();
};

class ScreenUpdater {
  public:
    explicit ScreenUpdater(
        std::shared_ptr<const Capabilities> capabilities = std::make_shared<const Capabilities>());

    // Appends the bytes that make the terminal show `next`, with the
    // cursor in the given shape at next.cursor (column 81 is shown on
    // column 80). A size other than the last one repaints everything.
    void update(const console::Screen& next, console::CursorShape cursor, TerminalSize size,
                std::string& out);

    // Nothing about the terminal's screen is known any more (after a
    // resize or a stop): the next update sets the modes, clears and
    // repaints. The cursor's visibility and shape stay known.
    void forget();
    // The cursor's visibility and shape are not known either (a stop gave
    // the terminal back meanwhile).
    void forget_cursor();

    // The scroll region and autowrap were given back to the terminal's
    // defaults (the hand-off): the next update sets them again. They move
    // nothing and change no colour when given back with the cursor saved.
    void forget_modes();

    // Another program used the terminal: take `screen` as what it shows on
    // a terminal of `size` (which may have changed meanwhile), with the
    // cursor where the terminal reported it, if it did, and nothing else
    // known. The next update does not repaint what the other program wrote.
    void assume_shown(const console::Screen& screen, std::optional<console::Position> cursor,
                      TerminalSize size);

    // The rows that the next update scrolls in continue another program's
    // lines: where the terminal brings them in its own background (no
    // bce), the program's blanks there are left as they came instead of
    // drawn in the program's colours, as the other program's lines are.
    void leave_scrolled_in_blanks();

  private:
    int visible_rows() const;
    int visible_columns() const;
    // The bottom of the scroll region, 0 when the terminal is too small to
    // have one.
    int region_bottom() const;

    void repaint_from_blank(const console::Screen& next, std::string& out);
    void scroll(const console::Screen& next, std::uint64_t count, std::string& out);
    void draw_changes(const console::Screen& next, std::string& out);
    struct Changes {
        // The current colours first, where they are known.
        std::vector<console::Attribute> colours;
        bool line_drawing = false;
    };
    Changes find_changes(const console::Screen& next);
    bool row_changed(int row) const;
    // The orders draw_changes tries: row by row; the blanks, then colour by
    // colour; row by row with the line-drawing glyphs last.
    enum class Order { ByRow, ByColour, LineDrawingLast };
    void draw_in(Order order, const console::Screen& next, const Changes& changes,
                 std::string& out);
    // Whether a drawing tried has grown to where it loses to one before.
    bool given_up(const std::string& drawn) const;
    // Which of the changed cells one pass over the screen draws.
    struct CellsToDraw {
        enum class Kind { All, Blanks, OneColour };
        Kind kind = Kind::All;
        console::Attribute colour = 0;  // for OneColour
        // Which glyphs of those: a pass may leave the line-drawing set's
        // glyphs to one of their own.
        enum class Glyphs { Any, NotLineDrawing, LineDrawingOnly };
        Glyphs glyphs = Glyphs::Any;
    };
    bool is_line_drawing(const console::Cell& cell) const;
    bool takes(CellsToDraw::Glyphs glyphs, const console::Cell& cell) const;
    bool wanted(CellsToDraw which, const console::Cell& cell) const;
    void draw_pass(const console::Screen& next, CellsToDraw which, std::string& out);
    // A row's blanks in one background from `first` on: to `end`, changed
    // up to `last_changed`; to_edge when erasing to the row's end covers
    // the terminal's row.
    struct BlankRun {
        int first;
        int end;
        int last_changed;
        bool to_edge;
        // The blanks that an erase of the run must cover.
        int length() const { return (to_edge ? end : last_changed) - first + 1; }
    };
    BlankRun blank_run(const console::Screen& next, int row, int column) const;
    BlankCosts blanking_costs(const console::Screen& next, CellsToDraw which, int row,
                              const BlankRun& run) const;
    // Erases the blank run at `column` where that is cheapest: the column
    // to go on from; nothing where the blanks are to be written.
    std::optional<int> erase_blanks(const console::Screen& next, CellsToDraw which, int row,
                                    int column, std::string& out);
    void draw_colour(const console::Screen& next, console::Attribute colour,
                     CellsToDraw::Glyphs glyphs, std::string& out);
    // The line-drawing glyphs of every colour in `colours`, after the rest.
    void draw_line_drawing(const console::Screen& next,
                           const std::vector<console::Attribute>& colours, std::string& out);
    std::size_t redraw_costs(const console::Screen& next, int row, int first, int last,
                             int background) const;
    void place_cursor(const console::Screen& next, console::CursorShape cursor, std::string& out);

    void move_to(console::Position to, std::string& out);
    std::string movement(console::Position to) const;
    std::optional<std::string> rewritten(int row, int from, int to, std::size_t limit) const;
    // How a cell attribute can look on this terminal: itself where it has
    // colours; otherwise the terminal's own colours, bold for the bright
    // foregrounds where it has bold, and blinking as asked.
    console::Attribute look_of(console::Attribute attribute) const;
    console::Screen as_shown(const console::Screen& screen) const;
    void set_colours(console::Attribute attribute, std::string& out);
    // set_colours without colours: bold and blinking only.
    void set_rendition(console::Attribute look, std::string& out);
    // CSI m: the terminal's own colours, where they are not known to be.
    void reset_colours(std::string& out);
    void set_background(int background, std::string& out);
    void write_cell(int row, int column, const console::Cell& cell, std::string& out);
    // Writes cells `first` to `last` of a row as they are in `next`, a run
    // of one glyph as the glyph and a repeat where that is shorter.
    void write_cells(const console::Screen& next, int row, int first, int last, std::string& out);
    bool repeated_after_first(const console::Screen& next, int row, int column, int same_end,
                              std::string& out);
    // The line-drawing set switched on or off for a glyph, as it needs.
    void switch_line_drawing(const GlyphSet::Glyph& glyph, std::string& out);
    bool writes_as_is(const GlyphSet::Glyph& glyph) const;
    const GlyphSet::Glyph& glyph_of(std::uint8_t byte) const {
        return capabilities_->glyphs.glyph(byte);
    }
    const TerminalDescription& terminal() const { return capabilities_->terminal; }

    // Whether the terminal is known to show `cell` there.
    bool shows(int row, int column, const console::Cell& cell) const;
    void set_shown(int row, int column, const console::Cell& cell);
    bool shows_row(const console::Screen& next, int row) const;
    bool is_unknown(int row, int column) const;
    bool row_has_unknown(int row) const;
    void set_unknown(int row, int column, bool unknown);

    std::shared_ptr<const Capabilities> capabilities_;
    bool line_drawing_on_ = false;

    console::Screen shown_;
    // Cells whose look is not known: a clear or a scroll without erasing
    // in colour left them in the terminal's own background.
    std::array<std::array<bool, console::kColumns>, console::kRows> unknown_{};
    // The rows find_changes found not shown right: the only ones the passes
    // of one update look at.
    std::bitset<console::kRows> rows_changed_;
    // The length at which the drawing being tried stops: one as long has
    // been found (none outside draw_changes).
    std::size_t give_up_at_ = std::string::npos;
    bool screen_known_ = false;
    bool leave_scrolled_in_blanks_ = false;  // for the next update only
    bool modes_set_ = false;
    TerminalSize size_;
    std::optional<console::Attribute> colours_;  // the terminal's current SGR colours
    bool colours_default_ = false;               // known to be the terminal's own (after CSI m)
    std::optional<console::Position> cursor_;    // where the terminal's cursor is
    // The terminal shows its cursor when the program starts.
    std::optional<bool> cursor_visible_ = true;
    std::optional<console::CursorShape> cursor_shape_;  // as last set: Underline or Block
};

}  // namespace vt
