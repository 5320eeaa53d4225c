// The Windows console's key events as PC keys: what each key, alone and
// with Shift, Ctrl and Alt, gives the line editor, and which events are no
// key press at all.
#include "keys/console_key_record.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using console::Key;
using console::KeyName;
using keys::ConsoleKeyRecord;
using keys::key_of_record;
namespace ck = keys::control_key;

constexpr std::uint32_t kNone = 0;
constexpr std::uint32_t kShift = ck::kShift;
// Most cases hold the left Ctrl; the few with kRightCtrl check that either key counts.
constexpr std::uint32_t kCtrl = ck::kLeftCtrl;
constexpr std::uint32_t kRightCtrl = ck::kRightCtrl;
constexpr std::uint32_t kAlt = ck::kLeftAlt;
// Windows reports AltGr as the right Alt together with the left Ctrl. The right Alt without that
// Ctrl is therefore a plain Alt, and its combinations are refused.
constexpr std::uint32_t kAltGr = ck::kRightAlt | ck::kLeftCtrl;
// The grey block and the keypad without Num Lock send the same key codes, and this flag alone
// tells them apart. The keypad's / and Enter carry it too.
constexpr std::uint32_t kGrey = ck::kEnhanced;
constexpr std::uint32_t kNumLockOn = ck::kNumLock;

constexpr bool kDown = true;
constexpr bool kUp = false;

Key named(KeyName name) {
    return Key::named(name);
}
Key byte(std::uint8_t b) {
    return Key::of_byte(b);
}
// A press that is taken in but has neither a byte nor an editing name. It is not the same as
// std::nullopt, which says that the event gives no key at all.
const Key kOther = named(KeyName::Other);

// Both fields are shown, since a byte alone can mislead: Ctrl+H is byte 8 and must not be taken
// for the named Backspace.
std::string describe(const std::optional<Key>& key) {
    if (!key) return "no key";
    return "name " + std::to_string(static_cast<int>(key->name)) + " byte " +
           std::to_string(key->byte);
}

struct Case {
    const char* what;
    // In order: whether the key went down, its virtual key code, the UTF-16 character reported
    // with it (0 for none), and the control key state.
    ConsoleKeyRecord record;
    std::optional<Key> expected;
};

// A case that fails does not stop the ones after it, so one run shows every wrong key of a table.
void expect_all(const std::initializer_list<Case>& cases) {
    for (const Case& c : cases) {
        const std::optional<Key> got = key_of_record(c.record);
        EXPECT_EQ(got, c.expected)
            << c.what << ": got " << describe(got) << ", expected " << describe(c.expected);
    }
}

// The reported character decides, not the key code: the code is 'A' for both a and A. AltGr sets
// Ctrl and Alt bits, yet its character is still typed. A surrogate pair comes as two events; the
// first gives nothing and the second one refused key, so the pair counts once.
TEST(ConsoleKeyRecord, TypedCharactersBecomeTheirCodePageBytes) {
    expect_all({
        {"a", {kDown, 'A', u'a', kNone}, byte('a')},
        {"Shift+a", {kDown, 'A', u'A', kShift}, byte('A')},
        {"caps lock does not change what was typed", {kDown, 'A', u'A', ck::kCapsLock}, byte('A')},
        {"space", {kDown, ' ', u' ', kNone}, byte(' ')},
        {"Shift+1 on a US layout", {kDown, '1', u'!', kShift}, byte('!')},
        {"e acute (130)", {kDown, 0xDE, u'\u00E9', kNone}, byte(130)},
        {"pound sign (156)", {kDown, '3', u'\u00A3', kShift}, byte(156)},
        {"AltGr+Q on a German layout types @", {kDown, 'Q', u'@', kAltGr}, byte('@')},
        {"AltGr+E types the euro, which the code page lacks",
         {kDown, 'E', u'\u20AC', kAltGr},
         kOther},
        {"a character outside the code page", {kDown, 'A', u'\u0101', kNone}, kOther},
        {"the first half of a surrogate pair waits", {kDown, 0, u'\xD83D', kNone}, std::nullopt},
        {"the second half has no byte", {kDown, 0, u'\xDE00', kNone}, kOther},
    });
}

// With Num Lock the digits have codes of their own, 0x60 to 0x69. Without it the keypad sends
// editing codes, so its 7 comes as 0x24, which is Home. The operators do not depend on Num Lock.
TEST(ConsoleKeyRecord, KeypadTypesDigitsAndOperatorsWithNumLock) {
    expect_all({
        {"keypad 0", {kDown, 0x60, u'0', kNumLockOn}, byte('0')},
        {"keypad 9", {kDown, 0x69, u'9', kNumLockOn}, byte('9')},
        {"keypad point", {kDown, 0x6E, u'.', kNumLockOn}, byte('.')},
        {"keypad *", {kDown, 0x6A, u'*', kNone}, byte('*')},
        {"keypad +", {kDown, 0x6B, u'+', kNone}, byte('+')},
        {"keypad -", {kDown, 0x6D, u'-', kNone}, byte('-')},
        {"keypad /", {kDown, 0x6F, u'/', kGrey}, byte('/')},
        {"keypad Enter", {kDown, 0x0D, u'\r', kGrey}, byte(13)},
        {"keypad 7 without Num Lock is Home", {kDown, 0x24, 0, kNone}, named(KeyName::Home)},
        {"keypad 0 without Num Lock is Insert", {kDown, 0x2D, 0, kNone}, named(KeyName::Insert)},
        {"keypad point without Num Lock is Del", {kDown, 0x2E, 0, kNone}, named(KeyName::Delete)},
        {"keypad 5 without Num Lock means nothing", {kDown, 0x0C, 0, kNone}, kOther},
    });
}

// Only Left, Right, Home and End have a Ctrl form; Ctrl with Up or PgDn is refused and does not
// fall back to the plain key. Shift changes nothing here. The grey flag matters for Alt+Left,
// because Alt with the same code from the keypad is a digit being typed.
TEST(ConsoleKeyRecord, EditingKeysOnTheGreyBlockAndTheKeypad) {
    expect_all({
        {"Left", {kDown, 0x25, 0, kGrey}, named(KeyName::Left)},
        {"Right", {kDown, 0x27, 0, kGrey}, named(KeyName::Right)},
        {"Up", {kDown, 0x26, 0, kGrey}, named(KeyName::Up)},
        {"Down", {kDown, 0x28, 0, kGrey}, named(KeyName::Down)},
        {"Home", {kDown, 0x24, 0, kGrey}, named(KeyName::Home)},
        {"End", {kDown, 0x23, 0, kGrey}, named(KeyName::End)},
        {"PgUp", {kDown, 0x21, 0, kGrey}, named(KeyName::PageUp)},
        {"PgDn", {kDown, 0x22, 0, kGrey}, named(KeyName::PageDown)},
        {"Ins", {kDown, 0x2D, 0, kGrey}, named(KeyName::Insert)},
        {"Del", {kDown, 0x2E, 0, kGrey}, named(KeyName::Delete)},
        {"Shift+Left is Left", {kDown, 0x25, 0, kGrey | kShift}, named(KeyName::Left)},
        {"Ctrl+Left", {kDown, 0x25, 0, kGrey | kCtrl}, named(KeyName::CtrlLeft)},
        {"Ctrl+Right (right Ctrl)",
         {kDown, 0x27, 0, kGrey | kRightCtrl},
         named(KeyName::CtrlRight)},
        {"Ctrl+Home", {kDown, 0x24, 0, kGrey | kCtrl}, named(KeyName::CtrlHome)},
        {"Ctrl+End", {kDown, 0x23, 0, kGrey | kCtrl}, named(KeyName::CtrlEnd)},
        {"Ctrl+End on the keypad", {kDown, 0x23, 0, kCtrl}, named(KeyName::CtrlEnd)},
        {"Ctrl+PgDn", {kDown, 0x22, 0, kGrey | kCtrl}, kOther},
        {"Ctrl+Up", {kDown, 0x26, 0, kGrey | kCtrl}, kOther},
        {"Alt+Left (grey)", {kDown, 0x25, 0, kGrey | kAlt}, kOther},
    });
}

// Tab and Shift+Tab report the same character, so the Shift state has to be looked at.
// Ctrl+Backspace is not the named key but the byte of its character, 127.
TEST(ConsoleKeyRecord, EnterBackspaceEscAndTab) {
    expect_all({
        {"Enter", {kDown, 0x0D, u'\r', kNone}, byte(13)},
        {"Shift+Enter", {kDown, 0x0D, u'\r', kShift}, byte(13)},
        {"Ctrl+Enter is Ctrl+J", {kDown, 0x0D, u'\n', kCtrl}, byte(10)},
        {"Backspace", {kDown, 0x08, u'\b', kNone}, named(KeyName::Backspace)},
        {"Shift+Backspace", {kDown, 0x08, u'\b', kShift}, named(KeyName::Backspace)},
        {"Ctrl+Backspace is byte 127", {kDown, 0x08, u'\x7F', kCtrl}, byte(127)},
        {"Esc", {kDown, 0x1B, u'\x1B', kNone}, byte(27)},
        {"Tab", {kDown, 0x09, u'\t', kNone}, byte(9)},
        {"Shift+Tab", {kDown, 0x09, u'\t', kShift}, kOther},
        {"Ctrl+Tab", {kDown, 0x09, 0, kCtrl}, kOther},
    });
}

// Character and key code are both needed. Ctrl+H and Backspace share the character 8, and only the
// key code parts them. When no character is reported the byte comes from the key: R is the 18th
// letter, so 18. Byte 0 looks like no character at all, so Ctrl+2 is known by its key, while
// Ctrl+1, with the same 0, is refused.
TEST(ConsoleKeyRecord, CtrlWithAKeyGivesThePcControlByte) {
    expect_all({
        {"Ctrl+A", {kDown, 'A', u'\x01', kCtrl}, byte(1)},
        {"Ctrl+C", {kDown, 'C', u'\x03', kCtrl}, byte(3)},
        {"Ctrl+H is not Backspace", {kDown, 'H', u'\b', kCtrl}, byte(8)},
        {"Ctrl+M is not Enter's key", {kDown, 'M', u'\r', kCtrl}, byte(13)},
        {"Ctrl+Z (right Ctrl)", {kDown, 'Z', u'\x1A', kRightCtrl}, byte(26)},
        {"Ctrl+Shift+T is still Ctrl+T", {kDown, 'T', u'\x14', kCtrl | kShift}, byte(20)},
        {"Ctrl+letter without a character reported", {kDown, 'R', 0, kCtrl}, byte(18)},
        {"Ctrl+2", {kDown, '2', 0, kCtrl}, byte(0)},
        {"Ctrl+Shift+2 (Ctrl+@)", {kDown, '2', 0, kCtrl | kShift}, byte(0)},
        {"Ctrl+6", {kDown, '6', u'\x1E', kCtrl}, byte(30)},
        {"Ctrl+- (Ctrl+_)", {kDown, 0xBD, u'\x1F', kCtrl | kShift}, byte(31)},
        {"Ctrl+[", {kDown, 0xDB, u'\x1B', kCtrl}, byte(27)},
        {"Ctrl+\\", {kDown, 0xDC, u'\x1C', kCtrl}, byte(28)},
        {"Ctrl+]", {kDown, 0xDD, u'\x1D', kCtrl}, byte(29)},
        {"Ctrl+Space is a space, as on a PC", {kDown, ' ', u' ', kCtrl}, byte(' ')},
        {"Ctrl+1 means nothing", {kDown, '1', 0, kCtrl}, kOther},
        {"Ctrl+Alt without a character", {kDown, 'K', 0, kCtrl | kAlt}, kOther},
    });
}

// The codes run on from 0x70 for F1, so 0x79 is F10 and 0x7B is F12. The next one, 0x7C, is
// already refused.
TEST(ConsoleKeyRecord, FunctionKeysAloneAreTheirsAndModifiedAreRefused) {
    expect_all({
        {"F1", {kDown, 0x70, 0, kNone}, Key::function(1)},
        {"F10", {kDown, 0x79, 0, kNone}, Key::function(10)},
        {"F12", {kDown, 0x7B, 0, kNone}, Key::function(12)},
        {"Shift+F1", {kDown, 0x70, 0, kShift}, kOther},
        {"Ctrl+F5", {kDown, 0x74, 0, kCtrl}, kOther},
        {"Alt+F4", {kDown, 0x73, 0, kAlt}, kOther},
        {"F13", {kDown, 0x7C, 0, kNone}, kOther},
    });
}

// A character reported with Alt does not make the press a typed one. Keypad digits under Alt give
// nothing while the system composes the character, which then arrives with the release of Alt:
// after 1 3 0 that event carries e acute, byte 130. Without the grey flag 0x22 is the keypad's 3;
// with it, it is PgDn and refused.
TEST(ConsoleKeyRecord, AltCombinationsAreRefusedButAltWithKeypadDigitsTypes) {
    expect_all({
        {"Alt+A", {kDown, 'A', u'a', kAlt}, kOther},
        {"Alt+1", {kDown, '1', u'1', kAlt}, kOther},
        {"Alt+Enter", {kDown, 0x0D, u'\r', kAlt}, kOther},
        {"Alt+Esc", {kDown, 0x1B, 0, kAlt}, kOther},
        {"right Alt alone as Alt", {kDown, 'X', u'x', ck::kRightAlt}, kOther},
        {"Alt held, keypad 1 (Num Lock on)", {kDown, 0x61, 0, kAlt | kNumLockOn}, std::nullopt},
        {"Alt held, keypad 3 (Num Lock off)", {kDown, 0x22, 0, kAlt}, std::nullopt},
        {"Alt held, keypad 0 (Num Lock off)", {kDown, 0x2D, 0, kAlt}, std::nullopt},
        {"Alt held, grey PgDn is no digit", {kDown, 0x22, 0, kAlt | kGrey}, kOther},
        {"Alt let go after 1 3 0", {kUp, 0x12, u'\u00E9', kNone}, byte(130)},
        {"Alt let go after a character outside the code page",
         {kUp, 0x12, u'\u0101', kNone},
         kOther},
        {"Alt let go without composing", {kUp, 0x12, 0, kNone}, std::nullopt},
    });
}

// Ctrl+Num Lock may come as 0x13 or as 0x90, and both must give Pause. Ctrl+PrtSc counts when let
// go, so its press gives nothing and one stroke makes one key.
TEST(ConsoleKeyRecord, InterruptKeys) {
    expect_all({
        {"Ctrl+Break", {kDown, 0x03, 0, kCtrl | kGrey}, named(KeyName::Break)},
        {"Ctrl+Num Lock, as the layout reports it", {kDown, 0x13, 0, kCtrl}, named(KeyName::Pause)},
        {"Ctrl+Num Lock left as Num Lock", {kDown, 0x90, 0, kCtrl}, named(KeyName::Pause)},
        {"Ctrl+Scroll Lock left as Scroll Lock", {kDown, 0x91, 0, kCtrl}, named(KeyName::Break)},
        {"Pause", {kDown, 0x13, 0, kNone}, named(KeyName::Pause)},
        {"Ctrl+PrtSc pressed", {kDown, 0x2C, 0, kCtrl | kGrey}, std::nullopt},
        {"Ctrl+PrtSc let go", {kUp, 0x2C, 0, kCtrl | kGrey}, named(KeyName::PrintEcho)},
        {"PrtSc alone is the system's", {kUp, 0x2C, 0, kGrey}, std::nullopt},
    });
}

// A release gives a key only for Alt with a composed character and for Ctrl+PrtSc, so ordinary
// keys are not taken twice. The dead key has code 0xDD and no character, and gives nothing; the
// same code with Ctrl is byte 29. The application key is a real press without a meaning, so it is
// refused instead of passed over.
TEST(ConsoleKeyRecord, EventsThatAreNoKeyPress) {
    expect_all({
        {"a let go", {kUp, 'A', u'a', kNone}, std::nullopt},
        {"Enter let go", {kUp, 0x0D, u'\r', kNone}, std::nullopt},
        {"Shift", {kDown, 0x10, 0, kShift}, std::nullopt},
        {"Ctrl", {kDown, 0x11, 0, kCtrl}, std::nullopt},
        {"Alt", {kDown, 0x12, 0, kAlt}, std::nullopt},
        {"left Shift by its own number", {kDown, 0xA0, 0, kShift}, std::nullopt},
        {"Caps Lock", {kDown, 0x14, 0, ck::kCapsLock}, std::nullopt},
        {"Num Lock", {kDown, 0x90, 0, kNone}, std::nullopt},
        {"Scroll Lock", {kDown, 0x91, 0, kNone}, std::nullopt},
        {"Windows key", {kDown, 0x5B, 0, kNone}, std::nullopt},
        {"a dead key waiting for its letter", {kDown, 0xDD, 0, kNone}, std::nullopt},
        {"the application key", {kDown, 0x5D, 0, kGrey}, kOther},
    });
}

}  // namespace
