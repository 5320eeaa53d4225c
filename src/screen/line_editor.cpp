/*
 * Edits one line of bytes in memory, a key at a time, and tells the caller what came of it;
 * nothing is drawn here. feed() turns the key into an Action and apply() carries it out on line_
 * and position_. The Effect that goes back holds the old length, the leftmost changed index, and
 * any beep, function key line toggle or end of the line. Bytes change only in put_byte() and
 * erase(), which report to mark_changed(). The methods keep position_ between 0 and line_.size(),
 * where the last value means behind the final byte.
 */
#include "screen/line_editor.hpp"

#include <algorithm>

namespace console {

// Ctrl+] is Left, Ctrl+K is Home, and so on.
enum class LineEditor::Action {
    Type,  // put the byte in
    Enter,
    Backspace,
    Delete,
    Left,
    Right,
    Home,
    End,
    WordLeft,
    WordRight,
    DeleteToEnd,
    EraseLine,
    ToggleInsert,
    Tab,
    ToggleFunctionKeys,
    Ignore,          // F1 to F12: nothing happens
    IgnoreLineFeed,  // Ctrl+J: nothing happens but insert mode goes off
    Stop,            // Ctrl+C
    Refuse,          // a beep
};

namespace {

using Action = LineEditor::Action;

// Only ASCII letters and digits make up words; accented letters of code page 437 and the
// underscore separate them.
bool is_word_byte(std::uint8_t b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9');
}

// Ctrl with a letter gives the letter's code less 0x40: K is 0x4B, so Ctrl+K arrives as 0x0B and
// means Home.
Action action_of_byte(std::uint8_t b) {
    switch (b) {
        case 0x0D:
            return Action::Enter;
        case 0x08:
            return Action::Backspace;
        case 0x1D:
            return Action::Left;
        case 0x1C:
            return Action::Right;
        case 0x0B:
            return Action::Home;
        case 0x0E:
            return Action::End;
        case 0x02:
            return Action::WordLeft;
        case 0x06:
            return Action::WordRight;
        case 0x05:
            return Action::DeleteToEnd;
        case 0x1B:
        case 0x15:
            return Action::EraseLine;
        case 0x12:
            return Action::ToggleInsert;
        case 0x09:
            return Action::Tab;
        case 0x14:
            return Action::ToggleFunctionKeys;
        case 0x0A:
            return Action::IgnoreLineFeed;
        case 0x03:
            return Action::Stop;
        // Ctrl+2, Ctrl+G, Ctrl+L, Ctrl+^ and Ctrl+_ have no meaning.
        case 0x00:
        case 0x07:
        case 0x0C:
        case 0x1E:
        case 0x1F:
            return Action::Refuse;
        // Control bytes without a case of their own, such as Ctrl+A (0x01), are put into the line
        // like letters, and so are the bytes from 0x80 up.
        default:
            return Action::Type;
    }
}

Action action_of(Key key) {
    switch (key.name) {
        case KeyName::Byte:
            return action_of_byte(key.byte);
        case KeyName::Backspace:
            return Action::Backspace;
        case KeyName::Left:
            return Action::Left;
        case KeyName::Right:
            return Action::Right;
        case KeyName::Home:
            return Action::Home;
        case KeyName::End:
            return Action::End;
        case KeyName::Insert:
            return Action::ToggleInsert;
        case KeyName::Delete:
            return Action::Delete;
        case KeyName::CtrlLeft:
            return Action::WordLeft;
        case KeyName::CtrlRight:
            return Action::WordRight;
        case KeyName::CtrlEnd:
            return Action::DeleteToEnd;
        case KeyName::Function:
            return Action::Ignore;
        // Keys with no editing meaning, such as Up, Page Down and Ctrl+Home, end here and beep
        // without touching the line.
        default:
            return Action::Refuse;
    }
}

// Whether the key leaves insert mode as it was; the moving and erasing keys
// switch it off.
bool keeps_insert_mode(Action action) {
    switch (action) {
        case Action::Type:
        case Action::Backspace:
        case Action::Delete:
        case Action::Tab:
        case Action::ToggleFunctionKeys:
        case Action::Ignore:
        case Action::Refuse:
            return true;
        // Enter and Stop come here as well, so insert mode is off once a line has ended.
        default:
            return false;
    }
}

}  // namespace

LineEditor::Effect LineEditor::feed(Key key) {
    Effect effect;
    // Taken before anything changes, so the caller can tell how far the line shrank: from 10 bytes
    // to 7 leaves 3 columns to blank.
    effect.old_length = line_.size();
    const Action action = action_of(key);
    // Returns early because keeps_insert_mode() does not list ToggleInsert: further down, the mode
    // just switched on would go off again.
    if (action == Action::ToggleInsert) {
        insert_mode_ = !insert_mode_;
        return effect;
    }
    apply(action, key.byte, effect);
    if (!keeps_insert_mode(action)) insert_mode_ = false;
    return effect;
}

void LineEditor::apply(Action action, std::uint8_t byte, Effect& effect) {
    switch (action) {
        case Action::Type:
            if (!put_byte(byte, effect)) effect.beep = true;
            break;
        case Action::Enter:
            effect.outcome = Outcome::Done;
            break;
        case Action::Backspace:
            backspace(effect);
            break;
        case Action::Delete:
            // At the end of the line erase() finds nothing to take, so Delete there does nothing
            // and does not beep.
            erase(position_, 1, effect);
            break;
        case Action::Left:
            if (position_ > 0) --position_;
            break;
        case Action::Right:
            move_right(effect);
            break;
        case Action::Home:
            position_ = 0;
            break;
        case Action::End:
            position_ = line_.size();
            break;
        case Action::WordLeft:
            move_word_left();
            break;
        case Action::WordRight:
            move_word_right();
            break;
        case Action::DeleteToEnd:
            erase(position_, line_.size() - position_, effect);
            break;
        case Action::EraseLine:
            erase(0, line_.size(), effect);
            position_ = 0;
            break;
        case Action::Tab:
            pad_to_tab_stop(effect);
            break;
        case Action::ToggleFunctionKeys:
            effect.toggle_function_key_line = true;
            break;
        case Action::Stop:
            // The text stays in the line; only the cursor goes behind it.
            position_ = line_.size();
            effect.outcome = Outcome::Stop;
            break;
        case Action::Refuse:
            effect.beep = true;
            break;
        case Action::ToggleInsert:  // feed() switches the mode itself
        case Action::Ignore:
        case Action::IgnoreLineFeed:
            break;
    }
}

void LineEditor::backspace(Effect& effect) {
    if (position_ > 0) {
        // Moved first, because erase() leaves position_ alone: in "abc" with the cursor on c (2),
        // it goes to 1, b is taken, and the cursor is on c again.
        --position_;
        erase(position_, 1, effect);
    } else {
        // Kept as the PC's editor had it: with nothing before the cursor,
        // Backspace takes the byte under it, as Del would.
        erase(0, 1, effect);
    }
}

// At the end of the line, Right puts a blank in.
void LineEditor::move_right(Effect& effect) {
    if (position_ < line_.size()) {
        ++position_;
    } else if (!put_byte(' ', effect)) {
        effect.beep = true;
    }
}

// Blanks up to the next multiple of 8 columns, as far as the line takes them.
void LineEditor::pad_to_tab_stop(Effect& effect) {
    // From 1 to 8 blanks, never none: position 5 takes 3 to reach 8, and position 8 takes 8 to
    // reach 16.
    const std::size_t spaces = 8 - position_ % 8;
    for (std::size_t i = 0; i < spaces; ++i) {
        // In overwrite mode the blanks replace the bytes they pass over. Blanks put in before the
        // line filled up stay.
        if (!put_byte(' ', effect)) {
            effect.beep = true;
            return;
        }
    }
}

bool LineEditor::put_byte(std::uint8_t byte, Effect& effect) {
    // Overwriting at the end has no byte to replace, so it appends too. The limit holds only for
    // bytes that lengthen the line: a full line can still be typed over.
    const bool appends = insert_mode_ || position_ == line_.size();
    if (appends && line_.size() >= kLineLimit) return false;
    // Marked before position_ moves on, so the index is that of the byte put in.
    mark_changed(position_, effect);
    if (appends) {
        line_.insert(line_.begin() + static_cast<std::ptrdiff_t>(position_),
                     static_cast<char>(byte));
    } else {
        line_[position_] = static_cast<char>(byte);
    }
    ++position_;
    return true;
}

void LineEditor::erase(std::size_t from, std::size_t count, Effect& effect) {
    // Returning before mark_changed() keeps an erase of nothing from counting as a change. It also
    // keeps std::string::erase from throwing, which it does when the start lies beyond the end.
    if (from >= line_.size() || count == 0) return;
    mark_changed(from, effect);
    line_.erase(from, count);
}

void LineEditor::mark_changed(std::size_t from, Effect& effect) const {
    // The minimum matters when one key changes several bytes: a Tab from position 5 marks 5, 6 and
    // 7, and 5 remains.
    effect.first_changed = std::min(effect.first_changed, from);
}

// Passes separators first, then the word before them, and stops on its first byte: in "ab, cd" it
// goes from 6 to 4, then to 0. The test for position_ > 0 has to come first, since byte_before
// reads the index below.
void LineEditor::move_word_left() {
    auto byte_before = [this] { return static_cast<std::uint8_t>(line_[position_ - 1]); };
    while (position_ > 0 && !is_word_byte(byte_before())) --position_;
    while (position_ > 0 && is_word_byte(byte_before())) --position_;
}

// Passes the rest of the word, then the separators, and stops on the next word: in "ab, cd" it
// goes from 0 to 4, then to the end at 6. Unlike Right, it puts no blank in there.
void LineEditor::move_word_right() {
    auto byte_at = [this] { return static_cast<std::uint8_t>(line_[position_]); };
    while (position_ < line_.size() && is_word_byte(byte_at())) ++position_;
    while (position_ < line_.size() && !is_word_byte(byte_at())) ++position_;
}

}  // namespace console
