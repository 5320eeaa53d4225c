// The key decoder: terminal bytes in, PC keys out, with the lone-ESC
// timeout, UTF-8 characters mapped onto code page 437 and the terminal's
// answers to the program's cursor queries kept apart from keys.
#include "keys/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "terminal/locale_glyphs.hpp"
#include "values/code_page.hpp"

namespace {

using console::Key;
using console::KeyName;
using keys::KeyDecoder;

Key named(KeyName name) {
    return Key::named(name);
}
Key byte(std::uint8_t b) {
    return Key::of_byte(b);
}
const Key kOther = Key::named(KeyName::Other);

std::vector<Key> feed_all(KeyDecoder& decoder, std::string_view bytes) {
    std::vector<Key> keys;
    for (char c : bytes) {
        const std::vector<Key> more = decoder.feed(static_cast<std::uint8_t>(c));
        keys.insert(keys.end(), more.begin(), more.end());
    }
    return keys;
}

// Bytes fed in one go, then the quiet time passes.
std::vector<Key> decode(std::string_view bytes) {
    KeyDecoder decoder;
    std::vector<Key> keys = feed_all(decoder, bytes);
    const std::vector<Key> flushed = decoder.flush();
    keys.insert(keys.end(), flushed.begin(), flushed.end());
    return keys;
}

std::string printable(std::string_view bytes) {
    std::string s;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x21 && b < 0x7F) {
            s += c;
        } else {
            static const char* const kHex = "0123456789ABCDEF";
            s += ' ';
            s += kHex[b >> 4];
            s += kHex[b & 15];
            s += ' ';
        }
    }
    return s;
}

std::string describe(const std::vector<Key>& keys) {
    std::string s;
    for (const Key& k : keys)
        s += "{" + std::to_string(static_cast<int>(k.name)) + "," + std::to_string(k.byte) + "}";
    return s;
}

struct Case {
    std::string_view bytes;
    std::vector<Key> expected;
};

TEST(KeyDecoderTest, TerminalBytesGiveThePcKeys) {
    const Case cases[] = {
        // Bytes on their own.
        {"a", {byte('a')}},
        {"\r", {byte(13)}},
        {"\t", {byte(9)}},
        {"\n", {byte(10)}},
        {"\x7f", {named(KeyName::Backspace)}},
        {"\x08", {byte(8)}},
        {"\x03\x13\x11\x1a\x1c", {byte(3), byte(0x13), byte(0x11), byte(0x1A), byte(0x1C)}},
        {std::string_view("\0", 1), {byte(0)}},
        // Cursor and editing keys in their xterm, tmux, rxvt and SS3 forms.
        {"\x1b[A\x1b[B\x1b[C\x1b[D",
         {named(KeyName::Up), named(KeyName::Down), named(KeyName::Right), named(KeyName::Left)}},
        {"\x1bOA\x1bOD", {named(KeyName::Up), named(KeyName::Left)}},
        {"\x1b[H\x1b[F\x1bOH\x1bOF",
         {named(KeyName::Home), named(KeyName::End), named(KeyName::Home), named(KeyName::End)}},
        {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
         {named(KeyName::Home), named(KeyName::End), named(KeyName::Home), named(KeyName::End)}},
        {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
         {named(KeyName::Insert), named(KeyName::Delete), named(KeyName::PageUp),
          named(KeyName::PageDown)}},
        // Ctrl with Left, Right, Home and End; other modified keys.
        {"\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F",
         {named(KeyName::CtrlLeft), named(KeyName::CtrlRight), named(KeyName::CtrlHome),
          named(KeyName::CtrlEnd)}},
        {"\x1b[1;5A\x1b[1;2D\x1b[1;3C\x1b[5;5~\x1b[3;5~", {kOther, kOther, kOther, kOther, kOther}},
        {"\x1b[1;129H\x1b[1;133D", {named(KeyName::Home), named(KeyName::CtrlLeft)}},
        {"\x1bOd\x1bOc\x1b[7^\x1b[8^",
         {named(KeyName::CtrlLeft), named(KeyName::CtrlRight), named(KeyName::CtrlHome),
          named(KeyName::CtrlEnd)}},
        // Function keys.
        {"\x1bOP\x1bOQ\x1bOR\x1bOS",
         {Key::function(1), Key::function(2), Key::function(3), Key::function(4)}},
        {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
         {Key::function(1), Key::function(2), Key::function(3), Key::function(4)}},
        {"\x1b[P\x1b[Q\x1b[R\x1b[S",
         {Key::function(1), Key::function(2), Key::function(3), Key::function(4)}},
        {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         {Key::function(5), Key::function(6), Key::function(7), Key::function(8), Key::function(9),
          Key::function(10), Key::function(11), Key::function(12)}},
        {"\x1b[[A\x1b[[E", {Key::function(1), Key::function(5)}},
        {"\x1b[1;2P\x1b[1;2R\x1b[15;5~\x1bO2P", {kOther, kOther, kOther, kOther}},
        // Shift+Tab, Alt combinations and unknown sequences are one key each.
        {"\x1b[Z", {kOther}},
        {"\x1b"
         "a\x1bx\x1b\x7f",
         {kOther, kOther, kOther}},
        {"\x1b\xc3\xa9", {kOther}},
        {"\x1b[29~\x1b[99~\x1b[E\x1b[2$x\x1b[1;2;3;4;5;6A",
         {kOther, kOther, kOther, kOther, kOther}},
        {"\x1bO5\x7f", {named(KeyName::Backspace)}},
        // Kitty keyboard protocol, flag 1.
        {"\x1b[27u\x1b[13u\x1b[9u\x1b[127u",
         {byte(27), byte(13), byte(9), named(KeyName::Backspace)}},
        {"\x1b[99;5u\x1b[97;5u\x1b[122;6u", {byte(3), byte(1), byte(26)}},
        {"\x1b[127;5u", {byte(127)}},
        {"\x1b[57362;5u\x1b[57362u\x1b[57361;5u",
         {named(KeyName::Break), named(KeyName::Pause), named(KeyName::PrintEcho)}},
        {"\x1b[57362;133u\x1b[57360;5u", {named(KeyName::Break), named(KeyName::Pause)}},
        {"\x1b[13;129u\x1b[9;129u\x1b[127;129u\x1b[27;129u",
         {byte(13), byte(9), named(KeyName::Backspace), byte(27)}},
        {"\x1b[9;2u\x1b[97;3u\x1b[99;7u\x1b[57361u", {kOther, kOther, kOther, kOther}},
        {"\x1b[92;5u\x1b[93;5u\x1b[54;6u\x1b[45;6u\x1b[50;6u",
         {byte(0x1C), byte(0x1D), byte(0x1E), byte(0x1F), byte(0)}},
        {"\x1b[97;129;97u\x1b[97;130;65u\x1b[92;130;124u", {byte('a'), byte('A'), byte('|')}},
        {"\x1b[57414u\x1b[57399u\x1b[57417;5u\x1b[57426u",
         {byte(13), byte('0'), named(KeyName::CtrlLeft), named(KeyName::Delete)}},
        // Modifier presses, lock keys and key releases are no key presses.
        {"\x1b[57442;5u\x1b[57358u\x1b[57360u\x1b[97;1:3u", {}},
        // Bracketed paste: the markers go, the text stays.
        {"\x1b[200~ab\x1b[201~", {byte('a'), byte('b')}},
        // UTF-8 characters become their code page 437 bytes.
        {"\xc3\xa9\xe2\x96\x91\xe2\x98\xba\xc2\xa0",
         {byte(0x82), byte(0xB0), byte(0x01), byte(0xFF)}},
        {"\xe2\x82\xac\xf0\x9f\x98\x80", {kOther, kOther}},  // € and an emoji: no CP437 byte
        {"\xc2\x80", {kOther}},                              // a C1 control
        {"\xc3"
         "a",
         {kOther, byte('a')}},  // a broken character
        {"\xff\x80\xc0\xaf\xed\xa0\x80", {kOther, kOther, kOther, kOther, kOther}},
        // A broken sequence is dropped; the byte that broke it counts.
        {"\x1b[1\r", {byte(13)}},
        {"\x1b[\x1b[A", {named(KeyName::Up)}},
        // Answers to queries the program did not send are no keys.
        {"\x1b[?1;2c\x1b[?0u\x1b[?2026;2$y\x1b[?5;6R", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(printable(c.bytes));
        const std::vector<Key> keys = decode(c.bytes);
        EXPECT_EQ(keys, c.expected) << describe(keys);
    }
}

// What the decoder gives when the input has been quiet: a lone ESC is the
// Esc key, an unfinished sequence is dropped, and the pending state tells
// the terminal how long to wait.
TEST(KeyDecoderTest, QuietTimeEndsAnEscOrDropsAnUnfinishedSequence) {
    struct TimeoutCase {
        std::string_view before;  // fed, then the quiet time passes
        KeyDecoder::Pending pending;
        std::string_view after;  // fed after the quiet time
        std::vector<Key> expected;
    };
    const TimeoutCase cases[] = {
        {"\x1b", KeyDecoder::Pending::LoneEscape, "", {byte(27)}},
        {"\x1b", KeyDecoder::Pending::LoneEscape, "x", {byte(27), byte('x')}},
        {"\x1b", KeyDecoder::Pending::LoneEscape, "[A", {byte(27), byte('['), byte('A')}},
        {"a\x1b", KeyDecoder::Pending::LoneEscape, "", {byte('a'), byte(27)}},
        {"\x1b\x1b", KeyDecoder::Pending::LoneEscape, "", {byte(27), byte(27)}},
        {"\x1b\x1b",
         KeyDecoder::Pending::LoneEscape,
         "[A",
         {byte(27), byte(27), byte('['), byte('A')}},
        {"\x1b[1;5", KeyDecoder::Pending::Sequence, "", {}},
        {"\x1bO", KeyDecoder::Pending::Sequence, "", {}},
        {"\xe2\x96", KeyDecoder::Pending::Sequence, "a", {byte('a')}},
        {"q", KeyDecoder::Pending::Nothing, "", {byte('q')}},
    };
    for (const TimeoutCase& c : cases) {
        SCOPED_TRACE(printable(c.before) + " | " + printable(c.after));
        KeyDecoder decoder;
        std::vector<Key> keys = feed_all(decoder, c.before);
        EXPECT_EQ(decoder.pending(), c.pending);
        const std::vector<Key> flushed = decoder.flush();
        keys.insert(keys.end(), flushed.begin(), flushed.end());
        EXPECT_EQ(decoder.pending(), KeyDecoder::Pending::Nothing);
        const std::vector<Key> more = feed_all(decoder, c.after);
        keys.insert(keys.end(), more.begin(), more.end());
        EXPECT_EQ(keys, c.expected) << describe(keys);
    }
}

// A sequence split across reads is still one key as long as no quiet time
// passed in between.
TEST(KeyDecoderTest, SequenceSplitAcrossReadsIsOneKey) {
    KeyDecoder decoder;
    EXPECT_TRUE(feed_all(decoder, "\x1b").empty());
    EXPECT_TRUE(feed_all(decoder, "[1;").empty());
    EXPECT_EQ(feed_all(decoder, "5D"), std::vector<Key>{named(KeyName::CtrlLeft)});
}

// CSI row;column R is the cursor report only while a query is outstanding,
// which the device attributes answer ends; otherwise it is Shift+F3.
TEST(KeyDecoderTest, CursorReportOnlyWhileAQueryIsOutstanding) {
    KeyDecoder decoder;
    EXPECT_EQ(feed_all(decoder, "\x1b[1;2R"), std::vector<Key>{kOther});
    EXPECT_FALSE(decoder.take_cursor_report());

    decoder.expect_cursor_report();
    EXPECT_EQ(feed_all(decoder, "x\x1b[12;34Ry"), (std::vector<Key>{byte('x'), byte('y')}));
    EXPECT_TRUE(decoder.cursor_report_outstanding());
    EXPECT_FALSE(decoder.take_device_attributes());
    EXPECT_TRUE(feed_all(decoder, "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c").empty());
    EXPECT_TRUE(decoder.take_device_attributes());
    EXPECT_FALSE(decoder.take_device_attributes());
    EXPECT_FALSE(decoder.cursor_report_outstanding());
    EXPECT_EQ(decoder.take_cursor_report(), (console::Position{12, 34}));
    EXPECT_FALSE(decoder.take_cursor_report());

    EXPECT_EQ(feed_all(decoder, "\x1b[1;2R"), std::vector<Key>{kOther});

    decoder.expect_cursor_report();
    EXPECT_TRUE(feed_all(decoder, "\x1b[?7;9R\x1b[?62;c").empty());
    EXPECT_EQ(decoder.take_cursor_report(), (console::Position{7, 9}));
}

// Every code page 437 glyph typed as UTF-8 comes back as its byte.
TEST(KeyDecoderTest, EveryCodePageGlyphTypedComesBackAsItsByte) {
    for (int b = 0x80; b <= 0xFF; ++b) {
        const std::string_view glyph = values::glyph_utf8(static_cast<std::uint8_t>(b));
        SCOPED_TRACE(b);
        EXPECT_EQ(decode(glyph), std::vector<Key>{byte(static_cast<std::uint8_t>(b))});
    }
    for (int b = 0x01; b < 0x20; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(decode(values::glyph_utf8(static_cast<std::uint8_t>(b))),
                  std::vector<Key>{byte(static_cast<std::uint8_t>(b))});
    }
    EXPECT_EQ(decode("\xe2\x8c\x82"), std::vector<Key>{byte(0x7F)});  // ⌂
}

// In a single-byte locale set a byte from 0x80 up is one character,
// taken as its code page 437 byte or refused; keys and answers keep their
// sequences.
TEST(KeyDecoderTest, BytesOfASingleByteLocaleAreItsCharacters) {
    const vt::GlyphSet latin1 =
        terminal::glyphs_for_codeset("ISO-8859-1", vt::TerminalDescription::xterm());
    KeyDecoder decoder;
    decoder.read_typed_bytes_in([&](std::uint8_t b) { return latin1.typed_byte(b); });
    EXPECT_EQ(feed_all(decoder, "R\xe9\xebx\xfe\x1b[D\x1b\xe9\xc4\xc9"),
              (std::vector<Key>{byte('R'), byte(0x82), byte(0x89), byte('x'), kOther,
                                Key::named(KeyName::Left), kOther, byte(0x8E), byte(0x90)}));
}

// The kitty keyboard protocol's answer to its query is told apart from
// keys, once, and so is the device attributes answer after it.
TEST(KeyDecoderTest, KeyboardProtocolAnswerIsNoKey) {
    KeyDecoder decoder;
    decoder.expect_device_attributes();
    EXPECT_TRUE(feed_all(decoder, "\x1b[?1u\x1b[?62;c").empty());
    EXPECT_TRUE(decoder.take_keyboard_protocol_answer());
    EXPECT_FALSE(decoder.take_keyboard_protocol_answer());
    EXPECT_TRUE(decoder.take_device_attributes());
    decoder.expect_device_attributes();
    EXPECT_TRUE(feed_all(decoder, "\x1b[?62;c").empty());
    EXPECT_FALSE(decoder.take_keyboard_protocol_answer());
}

}  // namespace
