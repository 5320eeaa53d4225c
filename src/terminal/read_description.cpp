#include "terminal/read_description.hpp"

#include <curses.h>
#include <term.h>

#include <string_view>

#include "vt/cursor_moves.hpp"

namespace terminal {
namespace {

// A string capability, without the padding ($<5>) that only tputs would
// read; nothing when the description lacks it.
std::optional<std::string> string_capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return std::nullopt;
    std::string text;
    for (std::string_view rest(value); !rest.empty();) {
        if (rest.starts_with("$<")) {
            const std::size_t end = rest.find('>');
            if (end != std::string_view::npos) {
                rest.remove_prefix(end + 1);
                continue;
            }
        }
        text += rest.front();
        rest.remove_prefix(1);
    }
    return text;
}

bool has(const char* name) {
    return string_capability(name).has_value();
}

bool flag(const char* name) {
    return tigetflag(name) > 0;
}

// Cursor addressing the ANSI way: the program's own moves are that form.
bool ansi_cursor_addressing() {
    const char* cup = tigetstr("cup");
    if (cup == nullptr || cup == reinterpret_cast<const char*>(-1)) return false;
    const char* moved = tiparm(cup, 2, 4);
    if (moved == nullptr) return false;
    std::string text(moved);
    if (const std::size_t padding = text.find("$<"); padding != std::string::npos)
        text.erase(padding, text.find('>', padding) - padding + 1);
    return text == vt::cursor_position(console::Position{3, 5});
}

// What the program cannot do without, as the reason names it; nothing
// where the description has it all.
std::string missing_abilities() {
    std::string missing;
    if (!ansi_cursor_addressing()) missing = "cursor addressing (cup)";
    if (!has("clear"))
        missing += std::string(missing.empty() ? "" : " and ") + "clearing the screen (clear)";
    return missing;
}

// The box glyphs through the line-drawing set, where the description has
// a way in and out of it and the glyphs it holds.
void read_line_drawing(vt::TerminalDescription& d) {
    const std::optional<std::string> start = string_capability("smacs");
    const std::optional<std::string> end = string_capability("rmacs");
    const std::optional<std::string> pairs = string_capability("acsc");
    d.start_line_drawing.clear();
    d.end_line_drawing.clear();
    if (!start || !end || !pairs) return;
    d.start_line_drawing = *start;
    d.end_line_drawing = *end;
    d.enable_line_drawing = string_capability("enacs").value_or("");
    for (std::size_t i = 0; i + 1 < pairs->size(); i += 2) {
        const auto letter = static_cast<unsigned char>((*pairs)[i]);
        if (letter < d.line_drawing.size()) d.line_drawing[letter] = (*pairs)[i + 1];
    }
}

// The abilities the updater may use, from the description set up last.
vt::TerminalDescription abilities() {
    vt::TerminalDescription d;
    d.repeats = has("rep");
    d.erases_characters = has("ech");
    d.erases_to_row_start = has("el1");
    d.erases_in_colour = flag("bce");
    d.colours = tigetnum("colors") >= 8;
    d.bold = has("bold");
    d.scroll_region = has("csr");
    d.autowrap_switch = has("rmam") && has("smam");
    d.wrap_waits = flag("xenl");
    d.cursor_hiding = has("civis") && has("cnorm");
    d.cursor_shapes = has("Ss") && has("Se");
    d.cursor_shape_reset = d.cursor_shapes ? *string_capability("Se") : "";
    read_line_drawing(d);
    return d;
}

}  // namespace

std::optional<vt::TerminalDescription> read_description(const char* term, std::string& why_not) {
    // TERM unset or unknown is mostly a terminal emulator in use whose type
    // has not reached the program, or one the installed terminfo lacks.
    const std::string name_it =
        "; set TERM to the terminal's type, as in TERM=xterm-256color tonequil (Debian's "
        "ncurses-term package describes more terminals), or redirect its input and output for "
        "plain text";
    // A known type without the abilities may be a dumb terminal, or an
    // editor's shell window, but also a terminal emulator set wrong.
    const std::string use_another =
        "; start it in a terminal emulator or set TERM to the one in use, as in "
        "TERM=xterm-256color tonequil, or redirect its input and output for plain text";
    if (term == nullptr || *term == '\0') {
        why_not = "tonequil: TERM is not set, so the terminal's abilities are unknown" + name_it;
        return std::nullopt;
    }
    const std::string named = std::string("TERM=") + term;
    int status = 0;
    if (setupterm(term, 1, &status) != OK) {
        why_not = named + " is not a terminal terminfo knows" + name_it;
        why_not.insert(0, "tonequil: ");
        return std::nullopt;
    }
    // Everything is copied out of the description: it is freed on the way
    // out, so that reading another one leaks nothing.
    struct FreedAtEnd {
        ~FreedAtEnd() { del_curterm(cur_term); }
    } const freed_at_end;
    if (const std::string missing = missing_abilities(); !missing.empty()) {
        why_not = "tonequil: " + named + " lacks " + missing + use_another;
        return std::nullopt;
    }
    return abilities();
}

}  // namespace terminal
