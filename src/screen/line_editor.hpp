// The line editor's state and its named operations: a line of at most 255
// bytes, the editing position and insert mode. Operations only change this
// state and say what changed; the console paints the line.
#pragma once

#include <cstddef>
#include <string>

#include "screen/key.hpp"

namespace console {

inline constexpr std::size_t kLineLimit = 255;

class LineEditor {
  public:
    enum class Outcome {
        More,  // keep editing
        Done,  // Enter ended the line
        Stop,  // Ctrl+C: the program stops
    };

    struct Effect {
        Outcome outcome = Outcome::More;
        bool beep = false;
        bool toggle_function_key_line = false;
        // The line must be shown again from this byte on (npos: unchanged),
        // and the cells of the old tail beyond the new length blanked.
        std::size_t first_changed = std::string::npos;
        std::size_t old_length = 0;
    };

    // Applies one key. Ctrl+Break, the pause and printer keys never reach
    // the editor: the console handles them first.
    Effect feed(Key key);

    const std::string& line() const { return line_; }
    std::size_t position() const { return position_; }
    bool insert_mode() const { return insert_mode_; }

    // What a key does to the line, once control bytes have been given the
    // meaning of the named keys they stand for.
    enum class Action;

  private:
    void apply(Action action, std::uint8_t byte, Effect& effect);
    void backspace(Effect& effect);
    void move_right(Effect& effect);
    void pad_to_tab_stop(Effect& effect);
    // Each returns false when the line is full and the byte was refused.
    bool put_byte(std::uint8_t byte, Effect& effect);
    void erase(std::size_t from, std::size_t count, Effect& effect);
    void mark_changed(std::size_t from, Effect& effect) const;
    void move_word_left();
    void move_word_right();

    std::string line_;
    std::size_t position_ = 0;
    bool insert_mode_ = false;
};

}  // namespace console
