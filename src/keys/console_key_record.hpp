// The keys of a Windows console: one key event as the console reports it
// (virtual key, character, the state of the modifier and lock keys) turned
// into the PC key it stands for. The console's own numbers are written out
// here, so that the mapping needs no Windows header and runs anywhere.
#pragma once

#include <cstdint>
#include <optional>

#include "screen/key.hpp"

namespace keys {

// Bits of a key event's control-key state, with the console's values.
namespace control_key {
inline constexpr std::uint32_t kRightAlt = 0x0001;
inline constexpr std::uint32_t kLeftAlt = 0x0002;
inline constexpr std::uint32_t kRightCtrl = 0x0004;
inline constexpr std::uint32_t kLeftCtrl = 0x0008;
inline constexpr std::uint32_t kShift = 0x0010;
inline constexpr std::uint32_t kNumLock = 0x0020;
inline constexpr std::uint32_t kScrollLock = 0x0040;
inline constexpr std::uint32_t kCapsLock = 0x0080;
// A grey key of the enhanced keyboard (arrows, the block above them,
// keypad Enter and /) rather than its twin on the numeric keypad.
inline constexpr std::uint32_t kEnhanced = 0x0100;
}  // namespace control_key

struct ConsoleKeyRecord {
    bool key_down = true;
    std::uint16_t virtual_key = 0;
    // The UTF-16 unit the key typed, 0 when it typed none.
    char16_t character = 0;
    std::uint32_t control_keys = 0;
};

// The key the event stands for; nothing where it is no key press of its
// own: a release, a modifier or lock key alone, a dead key waiting for the
// next one, a digit typed on the keypad while Alt is held (the character
// comes when Alt is let go), the first half of a surrogate pair.
//
// Ctrl+Break gives KeyName::Break here; the console also raises it as a
// signal, which is the path the terminal takes.
std::optional<console::Key> key_of_record(const ConsoleKeyRecord& record);

}  // namespace keys
