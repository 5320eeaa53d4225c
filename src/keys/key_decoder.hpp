// Turns the bytes a terminal sends for key presses into keys: xterm's CSI
// and SS3 sequences (with and without modifiers, and the forms tmux, rxvt
// and the Linux console use), the kitty keyboard protocol's CSI u forms,
// control bytes, and characters typed in UTF-8 or in the locale's
// single-byte set, which become their code page 437 bytes. The decoder is a pure parser: it reads
// no file and no clock. The terminal calls flush() after a short quiet time, which turns a lone ESC
// into the Esc key.
//
// The terminal's answers to the program's own queries arrive on the same
// stream: a cursor position report is taken as one only while a query is
// outstanding (xterm sends the same bytes for Shift+F3), and the device
// attributes answer that follows the query ends it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "screen/key.hpp"
#include "screen/screen.hpp"

namespace keys {

class KeyDecoder {
  public:
    // What an unfinished input waits for, so that the terminal can choose
    // how long to wait before flush().
    enum class Pending {
        Nothing,
        LoneEscape,  // an ESC that may be the Esc key or a sequence's start
        Sequence,    // a sequence or a UTF-8 character that has begun
    };

    // Takes one byte and returns the keys it completes (usually none or
    // one; two when it also ends an unfinished ESC).
    std::vector<console::Key> feed(std::uint8_t byte);

    // The input has been quiet: a lone ESC becomes the Esc key, and an
    // incomplete sequence is dropped.
    std::vector<console::Key> flush();

    Pending pending() const;

    // A cursor position query has been sent; until the device attributes
    // answer that the terminal sends after it arrives, CSI row;column R is
    // the answer.
    void expect_cursor_report();
    bool cursor_report_outstanding() const { return report_outstanding_; }
    // The position the terminal reported, once.
    std::optional<console::Position> take_cursor_report();
    // True once after a device attributes answer (CSI ? ... c) arrived.
    bool take_device_attributes();
    // A query ending with the device attributes has been sent, without a
    // cursor position query.
    void expect_device_attributes();
    // True once after the kitty keyboard protocol's answer (CSI ? flags u).
    bool take_keyboard_protocol_answer();

    // The code page 437 byte of a byte from 0x80 up typed in the locale's
    // single-byte set; nothing when code page 437 lacks the character. The
    // terminal's glyph set knows it; the decoder only asks.
    using TypedByte = std::function<std::optional<std::uint8_t>(std::uint8_t locale_byte)>;

    // Typed bytes from 0x80 up are characters of the locale's single-byte
    // set, taken as their code page 437 byte, instead of UTF-8.
    void read_typed_bytes_in(TypedByte typed_byte) { typed_byte_ = std::move(typed_byte); }

  private:
    enum class State { Ground, Escape, Csi, Ss3, LinuxFunction, Utf8 };

    // Whether a state took the byte, or left it to be read on its own as
    // if no sequence had begun (the byte that breaks a sequence).
    enum class ByteRead { Taken, OnItsOwn };

    ByteRead feed_after_escape(std::uint8_t byte, std::vector<console::Key>& keys);
    ByteRead feed_sequence(std::uint8_t byte, std::vector<console::Key>& keys);
    ByteRead feed_linux_function(std::uint8_t byte, std::vector<console::Key>& keys);
    void feed_ground(std::uint8_t byte, std::vector<console::Key>& keys);
    void start_sequence(State state);
    void feed_utf8(std::uint8_t byte, std::vector<console::Key>& keys);
    std::optional<console::Key> finish_sequence(std::uint8_t final_byte);
    std::optional<console::Key> finish_report(std::uint8_t final_byte);
    std::optional<console::Key> finish_kitty_key();

    static constexpr std::size_t kMaxParameterBytes = 32;

    State state_ = State::Ground;
    // Parameter and intermediate bytes of the sequence being read.
    char parameters_[kMaxParameterBytes] = {};
    std::size_t parameter_length_ = 0;
    bool parameters_overflowed_ = false;
    bool has_intermediate_ = false;
    // The UTF-8 character being read, and whether Alt came in front of it.
    char32_t code_point_ = 0;
    int continuation_bytes_left_ = 0;
    int continuation_bytes_total_ = 0;
    bool after_escape_ = false;

    bool report_outstanding_ = false;
    std::optional<console::Position> cursor_report_;
    bool device_attributes_seen_ = false;
    bool keyboard_protocol_answered_ = false;
    TypedByte typed_byte_;  // empty: typed bytes are UTF-8
};

}  // namespace keys
