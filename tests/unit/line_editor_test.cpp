// The line editor driven by key lists: the resulting line, editing position
// and insert mode, and the keys it refuses.
#include "screen/line_editor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using console::Key;
using console::KeyName;
using console::LineEditor;

// The cast keeps a character from 0x80 up as its byte value even where char is signed: '\xff'
// becomes 255, not -1.
Key byte(char c) {
    return Key::of_byte(static_cast<std::uint8_t>(c));
}
Key named(KeyName n) {
    return Key::named(n);
}

// One key for each character, in order. A literal turned into a string_view ends at its first zero
// byte, so a NUL key cannot come through here; the beeping row lists byte('\0') by itself.
std::vector<Key> typed(std::string_view text) {
    std::vector<Key> keys;
    for (char c : text) keys.push_back(byte(c));
    return keys;
}

// Adds one key to a key list, so a row reads left to right in the order of the key presses:
// typed("abc") + home + byte('X') is five keys. The left operand has to be a list already, which
// is why rows that start with a named key spell out the vector.
std::vector<Key> operator+(std::vector<Key> a, Key b) {
    a.push_back(b);
    return a;
}

struct Result {
    std::string line;
    std::size_t position;
    bool insert_mode;
    int beeps;
};

// Starts from a new editor on each call, so no row sees the state another left behind. Only the
// beeps are taken from the effects; the outcome is not looked at, so a key that ends the line
// would not end the loop.
Result feed_all(const std::vector<Key>& keys) {
    LineEditor editor;
    int beeps = 0;
    for (const Key& key : keys) beeps += editor.feed(key).beep ? 1 : 0;
    return {editor.line(), editor.position(), editor.insert_mode(), beeps};
}

TEST(LineEditor, KeysChangeTheLineAsTheirTableSays) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        std::string line;
        std::size_t position;
        // A row that leaves these two out still checks them: insert mode must be off at the end
        // and no key may have beeped.
        bool insert_mode = false;
        int beeps = 0;
    };
    const Key left = named(KeyName::Left);
    const Key home = named(KeyName::Home);
    const Key ins = named(KeyName::Insert);
    // The Tab rows fill up to the next multiple of 8: at 3 that takes 8 - 3 = 5 spaces, and at 8,
    // already a multiple, a full 8 up to 16.
    const std::vector<Case> cases = {
        {"typing appends", typed("Ann"), "Ann", 3},
        {"overwrite replaces", typed("abc") + home + byte('X'), "Xbc", 1},
        {"insert mode inserts", typed("abc") + home + ins + byte('X'), "Xabc", 1, true},
        {"Ctrl+R toggles insert too", typed("abc") + home + byte('\x12') + byte('X'), "Xabc", 1,
         true},
        {"Ins twice is overwrite again", typed("ab") + ins + ins, "ab", 2, false},
        {"Backspace deletes before", typed("abc") + named(KeyName::Backspace), "ab", 2},
        {"Ctrl+H is Backspace", typed("abc") + byte('\b'), "ab", 2},
        {"Backspace at 0 deletes at 0", typed("abc") + home + named(KeyName::Backspace), "bc", 0},
        {"Backspace on empty line", std::vector<Key>{named(KeyName::Backspace)}, "", 0},
        {"Del deletes at position", typed("abc") + home + named(KeyName::Delete), "bc", 0},
        {"Del at end does nothing", typed("abc") + named(KeyName::Delete), "abc", 3},
        {"Left stops at 0", typed("a") + left + left, "a", 0},
        {"Ctrl+] is Left", typed("ab") + byte('\x1d'), "ab", 1},
        {"Right at end appends a space", typed("ab") + named(KeyName::Right), "ab ", 3},
        {"Ctrl+\\ is Right", typed("ab") + left + byte('\x1c'), "ab", 2},
        {"Ctrl+K Home, Ctrl+N End", typed("abc") + byte('\x0b') + byte('\x0e'), "abc", 3},
        {"Ctrl+End deletes to the end",
         typed("abcdef") + left + left + left + named(KeyName::CtrlEnd), "abc", 3},
        {"Ctrl+E deletes to the end", typed("abcdef") + home + byte('\x05'), "", 0},
        {"Esc erases the line", typed("abc") + byte('\x1b'), "", 0},
        {"Ctrl+U erases the line", typed("abc") + byte('\x15'), "", 0},
        {"Tab at 3 puts 5 spaces", typed("abc") + byte('\t'), "abc     ", 8},
        {"Tab at 0 puts 8 spaces", std::vector<Key>{byte('\t')}, "        ", 8},
        {"Tab at 8 puts 8 spaces", typed("12345678") + byte('\t'), "12345678        ", 16},
        {"Tab keeps insert mode", typed("ab") + home + ins + byte('\t'), "        ab", 8, true},
        {"moving switches insert off", typed("ab") + ins + left, "ab", 1, false},
        {"Ctrl+J is ignored but ends insert", typed("ab") + ins + byte('\n'), "ab", 2, false},
        {"F1 is ignored and keeps insert", typed("ab") + ins + Key::function(1), "ab", 2, true},
        {"control bytes are characters", typed("\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a\x7f"),
         "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a\x7f", 12},
        {"high bytes are characters", typed("\x80\xff"), "\x80\xff", 2},
        {"Up, PgDn, Ctrl+G, Ctrl+^ beep",
         std::vector<Key>{named(KeyName::Up), named(KeyName::PageDown), byte('\x07'), byte('\x1e'),
                          byte('\x1f'), byte('\x0c'), byte('\0'), named(KeyName::CtrlHome),
                          named(KeyName::Other)},
         "", 0, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = feed_all(c.keys);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.position, c.position);
        EXPECT_EQ(r.insert_mode, c.insert_mode);
        EXPECT_EQ(r.beeps, c.beeps);
    }
}

TEST(LineEditor, WordMovesStopAtTheStartOfWords) {
    struct Case {
        std::size_t from;
        KeyName key;
        // A hyphen parts words as a space does, so Ctrl+Right from 4 stops at 7. With no later
        // word it goes to the end, 9, and at either end of the line the position stays.
        std::size_t to;
    };
    // "ab  cd-ef" : words start at 0, 4 and 7.
    const std::vector<Case> cases = {
        {9, KeyName::CtrlLeft, 7},  {8, KeyName::CtrlLeft, 7},  {7, KeyName::CtrlLeft, 4},
        {5, KeyName::CtrlLeft, 4},  {4, KeyName::CtrlLeft, 0},  {0, KeyName::CtrlLeft, 0},
        {0, KeyName::CtrlRight, 4}, {1, KeyName::CtrlRight, 4}, {2, KeyName::CtrlRight, 4},
        {4, KeyName::CtrlRight, 7}, {7, KeyName::CtrlRight, 9}, {9, KeyName::CtrlRight, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.from << (c.key == KeyName::CtrlLeft ? " left" : " right"));
        LineEditor editor;
        for (const Key& k : typed("ab  cd-ef")) editor.feed(k);
        editor.feed(named(KeyName::Home));
        // The text has 9 bytes and no row starts beyond 9, so these moves stay inside it; one more
        // Right at the end would append a space and change the line under test.
        for (std::size_t i = 0; i < c.from; ++i) editor.feed(named(KeyName::Right));
        editor.feed(named(c.key));
        EXPECT_EQ(editor.position(), c.to);
        // Ctrl+B and Ctrl+F are the same moves.
    }
    // Words start at 0 and 3 here and typing leaves the position at 5, so the moves go 5, 3, 0 and
    // back to 3.
    LineEditor editor;
    for (const Key& k : typed("ab cd")) editor.feed(k);
    editor.feed(byte('\x02'));
    EXPECT_EQ(editor.position(), 3u);
    editor.feed(byte('\x02'));
    EXPECT_EQ(editor.position(), 0u);
    editor.feed(byte('\x06'));
    EXPECT_EQ(editor.position(), 3u);
}

TEST(LineEditor, TheLineHoldsAtMost255Bytes) {
    LineEditor editor;
    for (int i = 0; i < 255; ++i) EXPECT_FALSE(editor.feed(byte('x')).beep);
    // The 256th byte is refused and leaves the line as it was.
    EXPECT_TRUE(editor.feed(byte('y')).beep);
    EXPECT_EQ(editor.line(), std::string(255, 'x'));
    // Overwriting inside a full line is still allowed; inserting is not.
    editor.feed(named(KeyName::Home));
    // Replaces the first x, so the length stays 255 and the position becomes 1.
    EXPECT_FALSE(editor.feed(byte('a')).beep);
    editor.feed(named(KeyName::Insert));
    EXPECT_TRUE(editor.feed(byte('b')).beep);
    // Tab inserts several spaces, and with no room it is refused whole: the final check finds none
    // of them in the line.
    EXPECT_TRUE(editor.feed(byte('\t')).beep);
    editor.feed(named(KeyName::End));
    // Right at the end would append a space as byte 256, so it counts as an insertion and beeps.
    EXPECT_TRUE(editor.feed(named(KeyName::Right)).beep);
    EXPECT_EQ(editor.line(), "a" + std::string(254, 'x'));
}

TEST(LineEditor, EnterEndsAndCtrlCStopsAtTheEndOfTheLine) {
    LineEditor editor;
    for (const Key& k : typed("abc")) editor.feed(k);
    editor.feed(named(KeyName::Home));
    EXPECT_EQ(editor.feed(byte('\r')).outcome, LineEditor::Outcome::Done);

    // A separate editor, since the first one has already been given its Enter.
    LineEditor stopping;
    for (const Key& k : typed("abc")) stopping.feed(k);
    stopping.feed(named(KeyName::Home));
    EXPECT_EQ(stopping.feed(byte('\x03')).outcome, LineEditor::Outcome::Stop);
    // Home had put the position at 0, so the 3 shows that Ctrl+C itself moved it.
    EXPECT_EQ(stopping.position(), 3u);
}

TEST(LineEditor, ReportsTheFirstChangedByteAndTheOldLength) {
    LineEditor editor;
    for (const Key& k : typed("abcdef")) editor.feed(k);
    editor.feed(named(KeyName::Home));
    editor.feed(named(KeyName::Right));
    editor.feed(named(KeyName::Right));
    // The position is 2, so c goes and the bytes from 2 on differ. The old length is the 6 from
    // before the key, not the 5 that remain.
    const LineEditor::Effect effect = editor.feed(named(KeyName::Delete));
    EXPECT_EQ(effect.first_changed, 2u);
    EXPECT_EQ(effect.old_length, 6u);
    // A key that only moves the position reports npos, meaning no byte changed.
    EXPECT_EQ(editor.feed(named(KeyName::Left)).first_changed, std::string::npos);
    EXPECT_TRUE(editor.feed(byte('\x14')).toggle_function_key_line);
}

}  // namespace
