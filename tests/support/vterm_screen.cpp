/*
 * Feeds a program's output to libvterm and answers questions about the resulting screen. Bytes
 * enter through feed, as UTF-8 or converted from Latin-1; while libvterm parses them it calls the
 * VtermEvents functions, which store settings and bells in the VtermScreen or pass answers, damage
 * and moves to the owner's handlers. The query methods read cells, cursor and pen straight from
 * libvterm, converting between 1-based positions and its 0-based ones, and translate colours into
 * PC numbers.
 */
#include "support/vterm_screen.hpp"

#include <cstdint>

#include "support/utf8_text.hpp"

namespace testing_support {

// The user pointer is the VtermScreen that registered itself in its constructor; a handler left
// unset is skipped.
struct VtermEvents {
    static VtermScreen& screen(void* user) { return *static_cast<VtermScreen*>(user); }

    static void answer(const char* bytes, std::size_t length, void* user) {
        if (screen(user).on_answer) screen(user).on_answer(std::string_view(bytes, length));
    }
    static int damage(VTermRect rectangle, void* user) {
        if (screen(user).on_damage) screen(user).on_damage(rectangle);
        return 1;
    }
    static int move(VTermRect destination, VTermRect source, void* user) {
        if (screen(user).on_move) screen(user).on_move(destination, source);
        return 1;  // handled: libvterm then does not report the moved cells as damage
    }
    static int property(VTermProp property, VTermValue* value, void* user) {
        VtermScreen& self = screen(user);
        switch (property) {
            case VTERM_PROP_CURSORVISIBLE:
                self.cursor_visible_ = value->boolean != 0;
                break;
            case VTERM_PROP_CURSORSHAPE:
                self.cursor_shape_ = static_cast<CursorShape>(value->number);
                break;
            case VTERM_PROP_ALTSCREEN:
                // Latched: leaving the alternate screen does not clear it, so a test can still ask
                // after the program has ended.
                if (value->boolean) self.used_alternate_screen_ = true;
                break;
            default:
                break;
        }
        return 1;
    }
    static int bell(void* user) {
        ++screen(user).bells_;
        return 1;
    }
};

namespace {

const VTermScreenCallbacks kCallbacks = {
    .damage = VtermEvents::damage,
    .moverect = VtermEvents::move,
    .movecursor = nullptr,
    .settermprop = VtermEvents::property,
    .bell = VtermEvents::bell,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

// ANSI's colour order from the PC's, and the PC's from ANSI's.
constexpr int kOtherColourOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

// Swaps the red and blue bits and keeps the bright bit (8): 9 gives 8 | 4 = 12, and 12 gives 8 | 1
// = 9.
int pc_colour(int palette_index) {
    return (palette_index & 8) | kOtherColourOrder[palette_index & 7];
}

VtermScreen::VtermScreen(int rows, int columns, bool utf8)
    : rows_(rows),
      columns_(columns),
      utf8_(utf8),
      vterm_(vterm_new(rows, columns)),
      screen_(vterm_obtain_screen(vterm_)),
      state_(vterm_obtain_state(vterm_)) {
    // On in both modes, because feed has already turned Latin-1 bytes into UTF-8.
    vterm_set_utf8(vterm_, 1);
    vterm_output_set_callback(vterm_, VtermEvents::answer, this);
    vterm_screen_set_callbacks(screen_, &kCallbacks, this);
    // Without it a switch to the alternate screen would go unseen.
    vterm_screen_enable_altscreen(screen_, 1);
    // Comes after the callbacks are set, so that settings libvterm reports during the reset reach
    // the fields.
    vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() {
    // Frees screen_ and state_ too, which belong to vterm_.
    vterm_free(vterm_);
}

void VtermScreen::feed(std::string_view bytes) {
    if (!utf8_) {
        // libvterm has no Latin-1 set of its own: each byte above 0x7F goes
        // in as the UTF-8 of its ISO 8859-1 character.
        std::string text;
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            text += byte < 0x80 ? std::string(1, c) : utf8(byte);
        }
        vterm_input_write(vterm_, text.data(), text.size());
        vterm_screen_flush_damage(screen_);
        return;
    }
    unfinished_character_.append(bytes);
    const std::string& text = unfinished_character_;
    std::size_t complete = text.size();
    // Looks for the last character's lead byte. With E2 94 at the end, back 1 is a continuation
    // byte and back 2 a lead of length 3, so both bytes wait; with E2 94 82 the lead is at back 3,
    // nothing is missing and all go in. Three steps are enough, since a 4-byte character with 3
    // bytes after its lead is complete.
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        if (length > back) complete = text.size() - back;
        break;
    }
    vterm_input_write(vterm_, text.data(), complete);
    // Delivers damage libvterm may still hold, so that on_damage and on_move have run before feed
    // returns.
    vterm_screen_flush_damage(screen_);
    unfinished_character_.erase(0, complete);
}

void VtermScreen::resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(vterm_, rows, columns);
}

VTermScreenCell VtermScreen::cell(int row, int column) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
    return c;
}

char32_t VtermScreen::glyph(int row, int column) const {
    const std::uint32_t c = cell(row, column).chars[0];
    return c != 0 ? static_cast<char32_t>(c) : U' ';
}

std::string VtermScreen::row_text(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column) text += utf8(glyph(row, column));
    return text;
}

CursorPosition VtermScreen::cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(state_, &position);
    return CursorPosition{position.row + 1, position.col + 1};
}

int VtermScreen::palette_index(const VTermColor& colour, Layer layer) const {
    // Tested before the RGB comparison, as a default colour also carries RGB values that could
    // equal a palette entry's.
    if (layer == Layer::Foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour)
                                   : VTERM_COLOR_IS_DEFAULT_BG(&colour))
        return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx < 16 ? colour.indexed.idx : -2;
    for (int i = 0; i < 16; ++i) {
        VTermColor entry;
        vterm_state_get_palette_color(state_, i, &entry);
        if (entry.rgb.red == colour.rgb.red && entry.rgb.green == colour.rgb.green &&
            entry.rgb.blue == colour.rgb.blue)
            return i;
    }
    return -2;
}

int VtermScreen::pc_colour(const VTermColor& colour, Layer layer) const {
    // Negative results bypass the table: its bit operations would turn -2 into 11.
    const int index = palette_index(colour, layer);
    return index >= 0 ? testing_support::pc_colour(index) : index;
}

// Other attributes, such as underline or reverse, are not looked at.
bool VtermScreen::pen_is_default() const {
    VTermValue foreground{};
    VTermValue background{};
    VTermValue blink{};
    VTermValue bold{};
    vterm_state_get_penattr(state_, VTERM_ATTR_BOLD, &bold);
    vterm_state_get_penattr(state_, VTERM_ATTR_FOREGROUND, &foreground);
    vterm_state_get_penattr(state_, VTERM_ATTR_BACKGROUND, &background);
    vterm_state_get_penattr(state_, VTERM_ATTR_BLINK, &blink);
    return VTERM_COLOR_IS_DEFAULT_FG(&foreground.color) &&
           VTERM_COLOR_IS_DEFAULT_BG(&background.color) && !blink.boolean && !bold.boolean;
}

}  // namespace testing_support
