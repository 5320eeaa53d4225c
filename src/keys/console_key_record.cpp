#include "keys/console_key_record.hpp"

#include "values/code_page.hpp"

namespace keys {
namespace {

using console::Key;
using console::KeyName;

// The console's virtual-key numbers the mapping reads.
namespace vk {
constexpr std::uint16_t kCancel = 0x03;  // Ctrl+Break
constexpr std::uint16_t kBack = 0x08;
constexpr std::uint16_t kTab = 0x09;
constexpr std::uint16_t kClear = 0x0C;  // keypad 5 with Num Lock off
constexpr std::uint16_t kReturn = 0x0D;
constexpr std::uint16_t kShift = 0x10;
constexpr std::uint16_t kControl = 0x11;
constexpr std::uint16_t kMenu = 0x12;  // Alt
constexpr std::uint16_t kPause = 0x13;
constexpr std::uint16_t kCapital = 0x14;
constexpr std::uint16_t kEscape = 0x1B;
constexpr std::uint16_t kPrior = 0x21;
constexpr std::uint16_t kNext = 0x22;
constexpr std::uint16_t kEnd = 0x23;
constexpr std::uint16_t kHome = 0x24;
constexpr std::uint16_t kLeft = 0x25;
constexpr std::uint16_t kUp = 0x26;
constexpr std::uint16_t kRight = 0x27;
constexpr std::uint16_t kDown = 0x28;
constexpr std::uint16_t kSnapshot = 0x2C;  // Print Screen
constexpr std::uint16_t kInsert = 0x2D;
constexpr std::uint16_t kDelete = 0x2E;
constexpr std::uint16_t kDigit2 = 0x32;
constexpr std::uint16_t kDigit6 = 0x36;
constexpr std::uint16_t kLetterA = 0x41;
constexpr std::uint16_t kLetterZ = 0x5A;
constexpr std::uint16_t kLeftWindows = 0x5B;
constexpr std::uint16_t kRightWindows = 0x5C;
constexpr std::uint16_t kNumpad0 = 0x60;
constexpr std::uint16_t kNumpad9 = 0x69;
constexpr std::uint16_t kF1 = 0x70;
constexpr std::uint16_t kF12 = 0x7B;
constexpr std::uint16_t kNumLock = 0x90;
constexpr std::uint16_t kScroll = 0x91;
constexpr std::uint16_t kLeftShift = 0xA0;
constexpr std::uint16_t kRightMenu = 0xA5;
constexpr std::uint16_t kOemMinus = 0xBD;
// The punctuation keys, whose characters depend on the layout; with no
// character, one of them is a dead key.
constexpr bool is_punctuation(std::uint16_t key) {
    return (key >= 0xBA && key <= 0xC0) || (key >= 0xDB && key <= 0xDF) || key == 0xE2;
}
}  // namespace vk

constexpr Key kOther = Key::named(KeyName::Other);

struct Modifiers {
    bool shift;
    bool ctrl;
    bool alt;
};

Modifiers modifiers_of(std::uint32_t state) {
    return Modifiers{
        (state & control_key::kShift) != 0,
        (state & (control_key::kLeftCtrl | control_key::kRightCtrl)) != 0,
        (state & (control_key::kLeftAlt | control_key::kRightAlt)) != 0,
    };
}

bool is_modifier_or_lock(std::uint16_t key) {
    return key == vk::kShift || key == vk::kControl || key == vk::kMenu || key == vk::kCapital ||
           key == vk::kLeftWindows || key == vk::kRightWindows ||
           (key >= vk::kLeftShift && key <= vk::kRightMenu);
}

// A character typed, as its code page 437 byte; keys the code page has no
// byte for are refused like any key without a meaning.
Key key_of_character(char16_t character) {
    if (const std::optional<std::uint8_t> byte = values::byte_of(character))
        return Key::of_byte(*byte);
    return kOther;
}

// The cursor and editing keys, on the grey block or on the keypad with
// Num Lock off: Shift changes nothing, Ctrl makes four of them keys of
// their own, and every other combination has no meaning.
std::optional<Key> editing_key(std::uint16_t key, Modifiers held) {
    struct EditingKey {
        std::uint16_t virtual_key;
        KeyName plain;
        KeyName with_ctrl;
    };
    static constexpr EditingKey kEditingKeys[] = {
        {vk::kLeft, KeyName::Left, KeyName::CtrlLeft},
        {vk::kRight, KeyName::Right, KeyName::CtrlRight},
        {vk::kUp, KeyName::Up, KeyName::Other},
        {vk::kDown, KeyName::Down, KeyName::Other},
        {vk::kHome, KeyName::Home, KeyName::CtrlHome},
        {vk::kEnd, KeyName::End, KeyName::CtrlEnd},
        {vk::kPrior, KeyName::PageUp, KeyName::Other},
        {vk::kNext, KeyName::PageDown, KeyName::Other},
        {vk::kInsert, KeyName::Insert, KeyName::Other},
        {vk::kDelete, KeyName::Delete, KeyName::Other},
    };
    for (const EditingKey& entry : kEditingKeys) {
        if (entry.virtual_key != key) continue;
        if (held.alt) return kOther;
        return Key::named(held.ctrl ? entry.with_ctrl : entry.plain);
    }
    return std::nullopt;
}

// The interrupt keys, and the lock keys they are made of. The keyboard
// layout turns Ctrl+Num Lock into Pause with Ctrl held and Ctrl+Scroll
// Lock into Ctrl+Break, as a PC keyboard does; the lock keys with Ctrl are
// taken as well for a layout that leaves them. Pause alone pauses too.
std::optional<std::optional<Key>> interrupt_key(const ConsoleKeyRecord& record, Modifiers held) {
    switch (record.virtual_key) {
        case vk::kCancel:
            return Key::named(KeyName::Break);
        case vk::kPause:
            return Key::named(KeyName::Pause);
        case vk::kNumLock:
            return held.ctrl ? std::optional<Key>(Key::named(KeyName::Pause)) : std::nullopt;
        case vk::kScroll:
            return held.ctrl ? std::optional<Key>(Key::named(KeyName::Break)) : std::nullopt;
        case vk::kSnapshot:
            // Print Screen alone belongs to the system. The console may
            // report only its release, so the release is what counts.
            return held.ctrl ? std::optional<Key>(Key::named(KeyName::PrintEcho)) : std::nullopt;
        default:
            return std::nullopt;
    }
}

// Ctrl with a key that types: the control byte of a PC keyboard, taken
// from the key itself so that Shift and the layout's letters do not
// matter; the layout's own control characters for the brackets and the
// backslash.
Key control_key_of(const ConsoleKeyRecord& record) {
    const std::uint16_t key = record.virtual_key;
    if (key >= vk::kLetterA && key <= vk::kLetterZ)
        return Key::of_byte(static_cast<std::uint8_t>(key - vk::kLetterA + 1));
    switch (key) {
        case vk::kReturn:
            return Key::of_byte(0x0A);  // Ctrl+Enter is Ctrl+J
        case vk::kBack:
            return Key::of_byte(0x7F);
        case vk::kDigit2:
            return Key::of_byte(0x00);
        case vk::kDigit6:
            return Key::of_byte(0x1E);
        case vk::kOemMinus:
            return Key::of_byte(0x1F);
        case ' ':
            return Key::of_byte(' ');
        default:
            break;
    }
    if (record.character >= 0x01 && record.character < 0x20)
        return Key::of_byte(static_cast<std::uint8_t>(record.character));
    return kOther;
}

// A key pressed without Ctrl or Alt: the keys with bytes of their own, then
// what it types.
std::optional<Key> unmodified_key(const ConsoleKeyRecord& record, const Modifiers& held) {
    switch (record.virtual_key) {
        case vk::kBack:
            return Key::named(KeyName::Backspace);
        case vk::kReturn:
            return Key::of_byte(0x0D);
        case vk::kEscape:
            return Key::of_byte(0x1B);
        case vk::kTab:
            return held.shift ? kOther : Key::of_byte(0x09);
        default:
            break;
    }
    if (record.character >= 0x01 && record.character < 0x20)
        return Key::of_byte(static_cast<std::uint8_t>(record.character));
    if (record.character != 0) return key_of_character(record.character);
    if (vk::is_punctuation(record.virtual_key)) return std::nullopt;  // a dead key
    return kOther;
}

}  // namespace

std::optional<Key> key_of_record(const ConsoleKeyRecord& record) {
    const Modifiers held = modifiers_of(record.control_keys);
    const std::uint16_t key = record.virtual_key;

    if (key == vk::kSnapshot) {
        if (record.key_down) return std::nullopt;
        return *interrupt_key(record, held);
    }
    if (!record.key_down) {
        // A character typed as Alt and keypad digits comes as Alt is let go.
        if (key == vk::kMenu && record.character != 0) return key_of_character(record.character);
        return std::nullopt;
    }
    if (is_modifier_or_lock(key)) return std::nullopt;
    if (const std::optional<std::optional<Key>> interrupt = interrupt_key(record, held))
        return *interrupt;

    // A surrogate pair is two events; code page 437 has neither half.
    if (record.character >= 0xD800 && record.character <= 0xDBFF) return std::nullopt;

    // Alt with keypad digits composes a character (the keypad's twins of
    // the editing keys are its digits while Num Lock is off).
    const bool on_keypad = (record.control_keys & control_key::kEnhanced) == 0;
    if (held.alt && !held.ctrl) {
        const bool keypad_digit = (key >= vk::kNumpad0 && key <= vk::kNumpad9) ||
                                  (on_keypad && ((key >= vk::kPrior && key <= vk::kDown) ||
                                                 key == vk::kInsert || key == vk::kClear));
        return keypad_digit ? std::nullopt : std::optional<Key>(kOther);
    }

    if (const std::optional<Key> editing = editing_key(key, held)) return editing;

    if (key >= vk::kF1 && key <= vk::kF12) {
        if (held.shift || held.ctrl || held.alt) return kOther;
        return Key::function(key - vk::kF1 + 1);
    }

    // AltGr is Ctrl and Alt together: what it types is a character.
    if (held.ctrl && held.alt) {
        if (record.character >= 0x20) return key_of_character(record.character);
        return kOther;
    }
    if (held.ctrl) return control_key_of(record);

    return unmodified_key(record, held);
}

}  // namespace keys
