// Reads what the program sends a terminal and notes the first byte that
// breaks the rules every terminal of the name renders right: a repeat
// (CSI n b) only right after a 7-bit ASCII character printed outside the
// line-drawing set; inside that set only its own glyphs; and, where the
// description lacks bce, no erase, clear or scroll while the background
// is not the terminal's own. It follows the cursor row, the scroll region,
// autowrap, the character sets (ESC ( / ESC ) with SO and SI) and the
// colours, as an emulator would, but draws nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace testing_support {

class OutputRules {
  public:
    struct Terminal {
        int rows = 25;
        int columns = 80;
        bool erases_in_colour = true;  // bce
        // The characters the description's line-drawing set shows as
        // line-drawing glyphs (acsc's second of each pair).
        std::string line_drawing_glyphs;
    };

    explicit OutputRules(Terminal terminal);

    void feed(std::string_view bytes);

    // The first rule broken, with the byte's offset; empty while none is.
    const std::string& broken() const { return broken_; }
    // Both colours are the terminal's own: none set yet, or reset since.
    bool colours_are_default() const { return foreground_default_ && background_default_; }

  private:
    void take(unsigned char byte);
    void print(unsigned char byte);
    void control(unsigned char byte);
    void escape_final(unsigned char byte);
    void csi_final(unsigned char byte);
    void select_graphic_rendition();
    void line_feed();
    // An erase or a scroll, which fills in the current background only
    // where the terminal has bce.
    void fills(const char* what);
    void fail(const std::string& why);
    int parameter(std::size_t index, int fallback) const;
    bool line_drawing_on() const { return shifted_out_ ? g1_line_drawing_ : g0_line_drawing_; }

    Terminal terminal_;
    std::string broken_;
    std::size_t offset_ = 0;

    enum class State { Ground, Escape, EscapeCharset, Csi };
    State state_ = State::Ground;
    char charset_slot_ = 0;  // '(' or ')' after ESC
    std::string parameters_;
    std::string intermediates_;

    bool g0_line_drawing_ = false;
    bool g1_line_drawing_ = false;
    bool shifted_out_ = false;
    bool foreground_default_ = true;
    bool background_default_ = true;
    // The character right before, printed: whether a repeat may follow.
    bool repeatable_ = false;
    int utf8_left_ = 0;  // continuation bytes still to come

    std::optional<int> row_;  // the cursor's, when known
    int column_ = 1;
    bool wrap_pending_ = false;
    bool autowrap_ = true;
    int top_ = 1;
    int bottom_ = 25;
    std::optional<int> saved_row_;
    int saved_column_ = 1;
};

}  // namespace testing_support
