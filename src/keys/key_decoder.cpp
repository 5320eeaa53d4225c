#include "keys/key_decoder.hpp"

#include "values/code_page.hpp"

namespace keys {
namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr console::Key kOther = console::Key::named(console::KeyName::Other);

// Modifier bits after the terminal's "1 +" is taken off and the lock bits
// (Caps Lock 64, Num Lock 128, which kitty adds) are masked.
constexpr int kShift = 1;
constexpr int kCtrl = 4;

// Every key sequence the decoder knows, in one table. `number` is the
// parameter in front of the final byte: the key number of the tilde forms
// (CSI 3~) and the key code of the kitty forms (CSI 57362u); 0 for the
// letter forms (CSI A, SS3 P, CSI 1;5D). A missing result means the
// sequence stands for no key at all and is dropped; any modifier
// combination not listed gives KeyName::Other.
struct SequenceKey {
    char introducer;  // '[' for CSI, 'O' for SS3
    char final_byte;
    int number;
    std::optional<console::Key> plain;
    std::optional<console::Key> with_shift;
    std::optional<console::Key> with_ctrl;
};

constexpr SequenceKey key(char introducer, char final_byte, int number, console::Key plain,
                          console::Key with_ctrl = kOther) {
    return {introducer, final_byte, number, plain, kOther, with_ctrl};
}
constexpr console::Key named(console::KeyName name) {
    return console::Key::named(name);
}
constexpr console::Key byte(std::uint8_t b) {
    return console::Key::of_byte(b);
}
constexpr console::Key function(int n) {
    return console::Key::function(n);
}

constexpr SequenceKey kSequences[] = {
    // Cursor keys: xterm (CSI, and SS3 in application mode), kitty.
    key('[', 'A', 0, named(console::KeyName::Up)),
    key('[', 'B', 0, named(console::KeyName::Down)),
    key('[', 'C', 0, named(console::KeyName::Right), named(console::KeyName::CtrlRight)),
    key('[', 'D', 0, named(console::KeyName::Left), named(console::KeyName::CtrlLeft)),
    key('[', 'H', 0, named(console::KeyName::Home), named(console::KeyName::CtrlHome)),
    key('[', 'F', 0, named(console::KeyName::End), named(console::KeyName::CtrlEnd)),
    key('O', 'A', 0, named(console::KeyName::Up)),
    key('O', 'B', 0, named(console::KeyName::Down)),
    key('O', 'C', 0, named(console::KeyName::Right), named(console::KeyName::CtrlRight)),
    key('O', 'D', 0, named(console::KeyName::Left), named(console::KeyName::CtrlLeft)),
    key('O', 'H', 0, named(console::KeyName::Home), named(console::KeyName::CtrlHome)),
    key('O', 'F', 0, named(console::KeyName::End), named(console::KeyName::CtrlEnd)),
    // rxvt's Ctrl+Right and Ctrl+Left.
    key('O', 'c', 0, named(console::KeyName::CtrlRight)),
    key('O', 'd', 0, named(console::KeyName::CtrlLeft)),
    // Keypad Enter in application keypad mode.
    key('O', 'M', 0, byte(13)),
    // F1 to F4: SS3 (xterm), CSI letters (kitty; CSI R only as long as no
    // cursor report is expected), CSI 11~ to 14~ (older terminals).
    key('O', 'P', 0, function(1)),
    key('O', 'Q', 0, function(2)),
    key('O', 'R', 0, function(3)),
    key('O', 'S', 0, function(4)),
    key('[', 'P', 0, function(1)),
    key('[', 'Q', 0, function(2)),
    key('[', 'R', 0, function(3)),
    key('[', 'S', 0, function(4)),
    // Editing keys. Home and End also come as 1~/4~ (tmux) and 7~/8~
    // (rxvt), whose Ctrl forms end in ^.
    key('[', '~', 1, named(console::KeyName::Home), named(console::KeyName::CtrlHome)),
    key('[', '~', 2, named(console::KeyName::Insert)),
    key('[', '~', 3, named(console::KeyName::Delete)),
    key('[', '~', 4, named(console::KeyName::End), named(console::KeyName::CtrlEnd)),
    key('[', '~', 5, named(console::KeyName::PageUp)),
    key('[', '~', 6, named(console::KeyName::PageDown)),
    key('[', '~', 7, named(console::KeyName::Home), named(console::KeyName::CtrlHome)),
    key('[', '~', 8, named(console::KeyName::End), named(console::KeyName::CtrlEnd)),
    key('[', '^', 7, named(console::KeyName::CtrlHome)),
    key('[', '^', 8, named(console::KeyName::CtrlEnd)),
    key('[', '~', 11, function(1)),
    key('[', '~', 12, function(2)),
    key('[', '~', 13, function(3)),
    key('[', '~', 14, function(4)),
    key('[', '~', 15, function(5)),
    key('[', '~', 17, function(6)),
    key('[', '~', 18, function(7)),
    key('[', '~', 19, function(8)),
    key('[', '~', 20, function(9)),
    key('[', '~', 21, function(10)),
    key('[', '~', 23, function(11)),
    key('[', '~', 24, function(12)),
    // Bracketed paste markers: the pasted text comes through as typed keys.
    {'[', '~', 200, std::nullopt, std::nullopt, std::nullopt},
    {'[', '~', 201, std::nullopt, std::nullopt, std::nullopt},
    // Kitty keyboard protocol. Enter, Esc and Backspace with Shift are the
    // keys themselves, as on a PC; Ctrl+Enter is Ctrl+J and Ctrl+Backspace
    // the byte 127.
    {'[', 'u', 27, byte(27), byte(27), kOther},
    {'[', 'u', 13, byte(13), byte(13), byte(10)},
    {'[', 'u', 9, byte(9), kOther, kOther},
    {'[', 'u', 127, named(console::KeyName::Backspace), named(console::KeyName::Backspace),
     byte(127)},
    // The PC's interrupt keys: Ctrl+Pause (and Ctrl+Scroll Lock) is
    // Ctrl+Break, Pause and Ctrl+Num Lock pause, Ctrl+Print Screen switches
    // the printer echo. The lock keys alone are no key presses.
    {'[', 'u', 57362, named(console::KeyName::Pause), named(console::KeyName::Pause),
     named(console::KeyName::Break)},
    {'[', 'u', 57361, kOther, kOther, named(console::KeyName::PrintEcho)},
    {'[', 'u', 57360, std::nullopt, std::nullopt, named(console::KeyName::Pause)},
    {'[', 'u', 57359, std::nullopt, std::nullopt, named(console::KeyName::Break)},
    {'[', 'u', 57358, std::nullopt, std::nullopt, std::nullopt},
    // Keypad keys, which kitty reports apart.
    key('[', 'u', 57399, byte('0')),
    key('[', 'u', 57400, byte('1')),
    key('[', 'u', 57401, byte('2')),
    key('[', 'u', 57402, byte('3')),
    key('[', 'u', 57403, byte('4')),
    key('[', 'u', 57404, byte('5')),
    key('[', 'u', 57405, byte('6')),
    key('[', 'u', 57406, byte('7')),
    key('[', 'u', 57407, byte('8')),
    key('[', 'u', 57408, byte('9')),
    key('[', 'u', 57409, byte('.')),
    key('[', 'u', 57410, byte('/')),
    key('[', 'u', 57411, byte('*')),
    key('[', 'u', 57412, byte('-')),
    key('[', 'u', 57413, byte('+')),
    key('[', 'u', 57414, byte(13)),
    key('[', 'u', 57415, byte('=')),
    key('[', 'u', 57416, byte(',')),
    key('[', 'u', 57417, named(console::KeyName::Left), named(console::KeyName::CtrlLeft)),
    key('[', 'u', 57418, named(console::KeyName::Right), named(console::KeyName::CtrlRight)),
    key('[', 'u', 57419, named(console::KeyName::Up)),
    key('[', 'u', 57420, named(console::KeyName::Down)),
    key('[', 'u', 57421, named(console::KeyName::PageUp)),
    key('[', 'u', 57422, named(console::KeyName::PageDown)),
    key('[', 'u', 57423, named(console::KeyName::Home), named(console::KeyName::CtrlHome)),
    key('[', 'u', 57424, named(console::KeyName::End), named(console::KeyName::CtrlEnd)),
    key('[', 'u', 57425, named(console::KeyName::Insert)),
    key('[', 'u', 57426, named(console::KeyName::Delete)),
};

// Kitty reports pressing a modifier key itself (left Shift to right Meta)
// only with more flags than the program asks for; they are no key presses.
constexpr int kFirstModifierKey = 57441;
constexpr int kLastModifierKey = 57452;

std::optional<console::Key> pick(const SequenceKey& entry, int modifiers) {
    switch (modifiers) {
        case 0:
            return entry.plain;
        case kShift:
            return entry.with_shift;
        case kCtrl:
            return entry.with_ctrl;
        default:
            return kOther;
    }
}

const SequenceKey* find_sequence(char introducer, char final_byte, int number) {
    for (const SequenceKey& entry : kSequences)
        if (entry.introducer == introducer && entry.final_byte == final_byte &&
            entry.number == number)
            return &entry;
    return nullptr;
}

// The control byte that Ctrl with the (unshifted) key gives on a terminal
// without the kitty protocol.
std::optional<std::uint8_t> control_byte_of(int code) {
    if (code >= 'a' && code <= 'z') return static_cast<std::uint8_t>(code - 'a' + 1);
    if (code >= 'A' && code <= 'Z') return static_cast<std::uint8_t>(code - 'A' + 1);
    switch (code) {
        case ' ':
        case '2':
        case '@':
            return 0x00;
        case '[':
            return 0x1B;
        case '\\':
            return 0x1C;
        case ']':
            return 0x1D;
        case '6':
        case '^':
            return 0x1E;
        case '-':
        case '/':
        case '_':
            return 0x1F;
        default:
            return std::nullopt;
    }
}

console::Key key_of_code_point(char32_t code_point) {
    if (code_point == 0x7F) return named(console::KeyName::Backspace);
    if (code_point < 0x20) return byte(static_cast<std::uint8_t>(code_point));
    if (const std::optional<std::uint8_t> b = values::byte_of(code_point)) return byte(*b);
    return kOther;  // no code page 437 byte: the line editor refuses it
}

// The parameters of a sequence: up to four fields separated by ';', each
// with up to three sub-parameters separated by ':' (kitty's
// code:shifted:base and mods:event). Missing values read as 0.
struct Parameters {
    static constexpr int kFields = 4;
    static constexpr int kParts = 3;
    int value[kFields][kParts] = {};
    bool present[kFields][kParts] = {};
    int count = 0;      // number of fields, 0 when there are no bytes at all
    char marker = 0;    // a leading private marker: < = > ?
    bool valid = true;  // false when there are more fields than fit
};

Parameters parse_parameters(const char* bytes, std::size_t length) {
    Parameters p;
    std::size_t i = 0;
    if (length > 0 && bytes[0] >= '<' && bytes[0] <= '?') p.marker = bytes[i++];
    if (i == length) return p;
    int field = 0;
    int part = 0;
    p.count = 1;
    for (; i < length; ++i) {
        const char c = bytes[i];
        if (c >= '0' && c <= '9') {
            int& v = p.value[field][part];
            if (v < 1'000'000) v = v * 10 + (c - '0');
            p.present[field][part] = true;
        } else if (c == ';') {
            if (++field == Parameters::kFields) return p.valid = false, p;
            part = 0;
            p.count = field + 1;
        } else if (c == ':') {
            if (++part == Parameters::kParts) return p.valid = false, p;
        } else {
            p.valid = false;  // a private marker in the middle
        }
    }
    return p;
}

// From the terminal's modifier parameter (1 + bits; 0 or missing for
// none) to the bits, with the lock keys masked.
int modifier_bits(int parameter) {
    return parameter <= 1 ? 0 : (parameter - 1) & ~192;
}

}  // namespace

void KeyDecoder::start_sequence(State state) {
    state_ = state;
    parameter_length_ = 0;
    parameters_overflowed_ = false;
    has_intermediate_ = false;
}

std::vector<console::Key> KeyDecoder::feed(std::uint8_t b) {
    std::vector<console::Key> keys;
    ByteRead read = ByteRead::OnItsOwn;
    switch (state_) {
        case State::Ground:
            break;
        case State::Escape:
            read = feed_after_escape(b, keys);
            break;
        case State::Csi:
        case State::Ss3:
            read = feed_sequence(b, keys);
            break;
        case State::LinuxFunction:
            read = feed_linux_function(b, keys);
            break;
        case State::Utf8:
            feed_utf8(b, keys);
            read = ByteRead::Taken;
            break;
    }
    if (read == ByteRead::OnItsOwn) feed_ground(b, keys);
    return keys;
}

KeyDecoder::ByteRead KeyDecoder::feed_after_escape(std::uint8_t b,
                                                   std::vector<console::Key>& keys) {
    if (b == '[') {
        start_sequence(State::Csi);
        return ByteRead::Taken;
    }
    if (b == 'O') {
        start_sequence(State::Ss3);
        return ByteRead::Taken;
    }
    if (b == kEscape) {
        // Esc pressed twice: the first is the key, the second may still
        // start a sequence.
        keys.push_back(byte(kEscape));
        return ByteRead::Taken;
    }
    state_ = State::Ground;
    if (b >= 0x80 && typed_byte_) {
        keys.push_back(kOther);  // Alt with a character
    } else if (b >= 0x80) {
        after_escape_ = true;
        feed_utf8(b, keys);
    } else {
        keys.push_back(kOther);  // Alt with a key
    }
    return ByteRead::Taken;
}

KeyDecoder::ByteRead KeyDecoder::feed_sequence(std::uint8_t b, std::vector<console::Key>& keys) {
    if (b >= 0x30 && b <= 0x3F) {
        if (has_intermediate_ || parameter_length_ == kMaxParameterBytes) {
            parameters_overflowed_ = true;
        } else {
            parameters_[parameter_length_++] = static_cast<char>(b);
        }
        return ByteRead::Taken;
    }
    if (b >= 0x20 && b <= 0x2F) {
        has_intermediate_ = true;
        return ByteRead::Taken;
    }
    if (b >= 0x40 && b <= 0x7E) {
        if (state_ == State::Csi && b == '[' && parameter_length_ == 0 && !has_intermediate_) {
            state_ = State::LinuxFunction;
            return ByteRead::Taken;
        }
        const std::optional<console::Key> k = finish_sequence(b);
        state_ = State::Ground;
        if (k) keys.push_back(*k);
        return ByteRead::Taken;
    }
    // A control byte or a non-ASCII byte cannot be part of a sequence: the
    // broken sequence is dropped and the byte read on its own.
    state_ = State::Ground;
    return ByteRead::OnItsOwn;
}

KeyDecoder::ByteRead KeyDecoder::feed_linux_function(std::uint8_t b,
                                                     std::vector<console::Key>& keys) {
    state_ = State::Ground;
    if (b < 0x40 || b > 0x7E) return ByteRead::OnItsOwn;
    keys.push_back(b >= 'A' && b <= 'E' ? function(b - 'A' + 1) : kOther);
    return ByteRead::Taken;
}

void KeyDecoder::feed_ground(std::uint8_t b, std::vector<console::Key>& keys) {
    if (b == kEscape) {
        state_ = State::Escape;
    } else if (b == 0x7F) {
        keys.push_back(named(console::KeyName::Backspace));
    } else if (b < 0x80) {
        keys.push_back(byte(b));
    } else if (typed_byte_) {
        const std::optional<std::uint8_t> typed = typed_byte_(b);
        keys.push_back(typed ? byte(*typed) : kOther);
    } else {
        after_escape_ = false;
        feed_utf8(b, keys);
    }
}

void KeyDecoder::feed_utf8(std::uint8_t b, std::vector<console::Key>& keys) {
    if (state_ != State::Utf8) {
        // A lead byte.
        if (b >= 0xC2 && b <= 0xDF) {
            code_point_ = b & 0x1F;
            continuation_bytes_total_ = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            code_point_ = b & 0x0F;
            continuation_bytes_total_ = 2;
        } else if (b >= 0xF0 && b <= 0xF4) {
            code_point_ = b & 0x07;
            continuation_bytes_total_ = 3;
        } else {
            keys.push_back(kOther);  // not UTF-8
            return;
        }
        continuation_bytes_left_ = continuation_bytes_total_;
        state_ = State::Utf8;
        return;
    }
    if ((b & 0xC0) != 0x80) {
        // The character broke off: refuse it, then read the byte afresh.
        keys.push_back(kOther);
        state_ = State::Ground;
        std::vector<console::Key> more = feed(b);
        keys.insert(keys.end(), more.begin(), more.end());
        return;
    }
    code_point_ = (code_point_ << 6) | (b & 0x3F);
    if (--continuation_bytes_left_ > 0) return;
    state_ = State::Ground;
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    const bool valid = code_point_ >= kSmallest[continuation_bytes_total_] &&
                       code_point_ <= 0x10FFFF && !(code_point_ >= 0xD800 && code_point_ <= 0xDFFF);
    keys.push_back(valid && !after_escape_ ? key_of_code_point(code_point_) : kOther);
}

std::optional<console::Key> KeyDecoder::finish_sequence(std::uint8_t final_byte) {
    const char introducer = state_ == State::Ss3 ? 'O' : '[';
    if (parameters_overflowed_) return kOther;
    if (parameter_length_ > 0 && parameters_[0] >= '<' && parameters_[0] <= '?')
        return finish_report(final_byte);
    if (has_intermediate_) return kOther;
    const Parameters p = parse_parameters(parameters_, parameter_length_);
    if (!p.valid) return kOther;

    if (introducer == '[' && final_byte == 'R' && report_outstanding_ && p.count == 2) {
        cursor_report_ = console::Position{p.value[0][0], p.value[1][0]};
        return std::nullopt;
    }
    if (introducer == '[' && final_byte == 'u') return finish_kitty_key();

    const char final_char = static_cast<char>(final_byte);
    int number = 0;
    int modifiers_parameter = 0;
    if (final_char == '~' || final_char == '^') {
        number = p.value[0][0];
        modifiers_parameter = p.value[1][0];
    } else if (p.count >= 2) {
        // CSI 1;5D: the 1 only holds the place of the missing number.
        if (p.value[0][0] > 1) return kOther;
        modifiers_parameter = p.value[1][0];
    } else {
        // CSI 5D, SS3 2P: older terminals put the modifier alone.
        modifiers_parameter = p.value[0][0];
    }
    const SequenceKey* entry = find_sequence(introducer, final_char, number);
    if (entry == nullptr) return kOther;
    return pick(*entry, modifier_bits(modifiers_parameter));
}

std::optional<console::Key> KeyDecoder::finish_report(std::uint8_t final_byte) {
    const Parameters p = parse_parameters(parameters_, parameter_length_);
    if (p.marker == '?' && final_byte == 'u' && !has_intermediate_) {
        keyboard_protocol_answered_ = true;
    } else if (p.marker == '?' && final_byte == 'c' && !has_intermediate_) {
        device_attributes_seen_ = true;
        report_outstanding_ = false;
    } else if (p.marker == '?' && final_byte == 'R' && report_outstanding_ && p.count >= 2) {
        cursor_report_ = console::Position{p.value[0][0], p.value[1][0]};
    }
    // Any other answer (kitty flags, mode reports) is no key.
    return std::nullopt;
}

std::optional<console::Key> KeyDecoder::finish_kitty_key() {
    const Parameters p = parse_parameters(parameters_, parameter_length_);
    const int code = p.value[0][0];
    const int modifiers = modifier_bits(p.value[1][0]);
    const int event = p.present[1][1] ? p.value[1][1] : 1;
    if (event == 3) return std::nullopt;  // a key release
    if (code >= kFirstModifierKey && code <= kLastModifierKey) return std::nullopt;
    if (const SequenceKey* entry = find_sequence('[', 'u', code)) return pick(*entry, modifiers);

    // A text key with Ctrl (Ctrl+Shift gives the same control byte, as on
    // a PC).
    if ((modifiers & ~(kShift | kCtrl)) != 0) return kOther;
    if ((modifiers & kCtrl) != 0) {
        if (const std::optional<std::uint8_t> control = control_byte_of(code))
            return byte(*control);
        return kOther;
    }
    // A text key reported with its text (CSI 97;;97u), or without
    // modifiers its own code.
    if (p.present[2][0]) return key_of_code_point(static_cast<char32_t>(p.value[2][0]));
    if (modifiers == 0 && code >= 0x20) return key_of_code_point(static_cast<char32_t>(code));
    return kOther;
}

std::vector<console::Key> KeyDecoder::flush() {
    std::vector<console::Key> keys;
    if (state_ == State::Escape) keys.push_back(byte(kEscape));
    // An incomplete sequence or character is dropped: its bytes are never
    // taken as text.
    state_ = State::Ground;
    return keys;
}

KeyDecoder::Pending KeyDecoder::pending() const {
    switch (state_) {
        case State::Ground:
            return Pending::Nothing;
        case State::Escape:
            return Pending::LoneEscape;
        default:
            return Pending::Sequence;
    }
}

void KeyDecoder::expect_cursor_report() {
    report_outstanding_ = true;
    cursor_report_.reset();
    device_attributes_seen_ = false;
}

std::optional<console::Position> KeyDecoder::take_cursor_report() {
    std::optional<console::Position> report = cursor_report_;
    cursor_report_.reset();
    return report;
}

void KeyDecoder::expect_device_attributes() {
    device_attributes_seen_ = false;
    keyboard_protocol_answered_ = false;
}

bool KeyDecoder::take_keyboard_protocol_answer() {
    const bool answered = keyboard_protocol_answered_;
    keyboard_protocol_answered_ = false;
    return answered;
}

bool KeyDecoder::take_device_attributes() {
    const bool seen = device_attributes_seen_;
    device_attributes_seen_ = false;
    return seen;
}

}  // namespace keys
