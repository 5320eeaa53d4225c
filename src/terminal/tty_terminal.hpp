// The real terminal: a POSIX tty on standard input and output. Keys are
// read in raw mode and decoded, and the terminal's answers to the
// program's queries with them, whenever they come; the screen is drawn by
// sending only what changed since the last one shown; the terminal is
// given back as it was found on every way out. Either side may be
// redirected: keys are then read as bytes from the file or pipe (its end
// is Ctrl+Break), and output that is no terminal gets no escape sequences,
// only the final screen as plain text in the locale's character set.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/terminal.hpp"
#include "keys/key_decoder.hpp"
#include "screen/key.hpp"
#include "screen/screen.hpp"
#include "vt/screen_update.hpp"
#include "vt/way_out.hpp"

namespace terminal {

// The tty runtime drives the protocol half: it decodes keys and draws
// screens with it.
using keys::KeyDecoder;
using vt::Capabilities;
using vt::ScreenUpdater;
using vt::TerminalDescription;
using vt::TerminalSize;

class TtyTerminal final : public console::Terminal {
  public:
    // Takes over file descriptors 0 and 1 and installs the signal
    // handlers; only one may exist at a time. Draws with what
    // `capabilities` allows.
    explicit TtyTerminal(
        std::shared_ptr<const Capabilities> capabilities = std::make_shared<const Capabilities>());
    ~TtyTerminal() override;
    TtyTerminal(const TtyTerminal&) = delete;
    TtyTerminal& operator=(const TtyTerminal&) = delete;

    void show(const console::Screen& screen, console::CursorShape cursor) override;
    console::Key read_key() override;
    bool take_break_signal() override;
    void discard_typed_ahead() override;
    void beep() override;
    void suspend(const console::Screen& screen) override;
    void resume(const console::Screen& screen) override;
    std::optional<console::Position> take_cursor_report(ReportWait wait) override;
    bool is_interactive() const override;
    void finish(const console::Screen& screen) override;

  private:
    // Draws everything again after a resize or a continue.
    void redraw_if_signalled();
    // Waits for input (or a signal's wake-up) for at most `timeout_ms`
    // (-1: no limit) and decodes what came into the typed-ahead keys.
    void wait_for_input(int timeout_ms);
    void read_available_input();
    // Reads what has come without waiting.
    void read_waiting_input();
    void take_keys(const std::vector<console::Key>& keys);
    int escape_timeout() const;
    void write_output();
    // The terminal's answers to the program's queries come on the key
    // stream whenever the terminal sends them; nothing waits for them but
    // the hand-over of the terminal to another program (or the shell).
    void ask(std::string_view query);
    void ask_keyboard_protocol();
    void take_answers();
    void await_answers();
    bool seems_silent() const;
    void push_keyboard_flags();
    void note_cooked_type_ahead();
    void draw(const console::Screen& screen, console::CursorShape cursor);
    bool too_small() const;
    bool left_below_program_rows(const console::Screen& screen) const;
    bool changed_only_by_line_end(const console::Screen& screen) const;
    void show_too_small_notice();

    bool input_is_tty_ = false;
    bool output_is_tty_ = false;
    // The keyboard belongs to the terminal drawn on: the kitty flags and
    // the cursor report are asked of it.
    bool keyboard_on_output_ = false;

    std::shared_ptr<const Capabilities> capabilities_;
    // The kitty keyboard protocol's query went out (with the first frame),
    // and the flags were pushed (the terminal answered: it has it).
    bool keyboard_asked_ = false;
    bool keyboard_flags_ = false;
    // Since when the terminal owes the device attributes that end every
    // query; nothing when it owes no answer.
    std::optional<std::chrono::steady_clock::time_point> answer_owed_since_;
    // The cursor position reported since the last resume(), until taken.
    std::optional<console::Position> cursor_report_;
    // Where the last report put the cursor when that was below the
    // program's 25 rows (another program wrote there), until anything is
    // drawn.
    std::optional<console::Position> left_below_at_;
    // Nothing has been drawn since another program had the terminal.
    bool since_hand_off_ = false;
    // The input's cooked modes turn Enter (CR) into LF: so they did with
    // the bytes queued before raw mode was set, the first `cooked_bytes_`
    // read since.
    bool cooked_enter_is_lf_ = false;
    std::size_t cooked_bytes_ = 0;
    // What the output gathered gives back once it is written.
    std::optional<vt::WayOut> given_back_on_write_;
    // The size the too-small notice was drawn for, while it stands.
    std::optional<TerminalSize> notice_shown_for_;

    KeyDecoder decoder_;
    std::deque<console::Key> typed_ahead_;
    bool input_ended_ = false;

    ScreenUpdater updater_;
    TerminalSize size_;
    std::string output_;
    console::Screen last_screen_;
    console::CursorShape last_cursor_ = console::CursorShape::Hidden;
    bool shown_ = false;
    bool finished_ = false;
};

}  // namespace terminal
