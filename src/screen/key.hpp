// A key press as the console sees it, after the terminal's bytes have been
// decoded: either a code page 437 byte (printable or a control byte such as
// Enter 13, Tab 9, Esc 27, Ctrl+C 3) or one of the named keys of a PC
// keyboard.
#pragma once

#include <cstdint>

namespace console {

enum class KeyName : std::uint8_t {
    Byte,       // `byte` holds the code page 437 byte
    Backspace,  // the Backspace key (terminals send DEL for it)
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Insert,
    Delete,
    PageUp,
    PageDown,
    CtrlLeft,
    CtrlRight,
    CtrlHome,
    CtrlEnd,
    Function,   // F1 to F12 without modifiers; `byte` holds 1 to 12
    Break,      // Ctrl+Break
    Pause,      // Ctrl+NumLock
    PrintEcho,  // Ctrl+PrtSc
    Other,      // any other key: Shift+Tab, Alt combinations, modified F keys, ...
};

struct Key {
    KeyName name = KeyName::Other;
    std::uint8_t byte = 0;

    static constexpr Key of_byte(std::uint8_t b) { return Key{KeyName::Byte, b}; }
    static constexpr Key named(KeyName n) { return Key{n, 0}; }
    static constexpr Key function(int number) {
        return Key{KeyName::Function, static_cast<std::uint8_t>(number)};
    }

    friend bool operator==(const Key&, const Key&) = default;
};

// The keys that stop the program wherever they are typed: Ctrl+C and
// Ctrl+Break.
constexpr bool is_stop_key(const Key& key) {
    return key == Key::of_byte(3) || key.name == KeyName::Break;
}

// The keys acted on between the program's steps (break, pause, printer
// echo), which a terminal keeps when it drops what was typed ahead.
constexpr bool is_interrupt_key(const Key& key) {
    return key.name == KeyName::Break || key.name == KeyName::Pause ||
           key.name == KeyName::PrintEcho;
}

}  // namespace console
