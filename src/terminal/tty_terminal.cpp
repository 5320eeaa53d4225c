// The tty backend. Every escape sequence the program sends to a terminal
// (those marked * only where the terminal's terminfo description lists
// them, or as it spells them):
//
// From this file:
//   CSI ? u CSI c    ask whether the terminal has the kitty keyboard
//                    protocol (answer CSI ? flags u before the device
//                    attributes), after the first frame
//   CSI > 1 u        push kitty keyboard flag 1 (disambiguate), only where
//                    the terminal answered the query: Esc, Ctrl+letter,
//                    Ctrl+Backspace, Ctrl+Pause and Ctrl+Print Screen come
//                    as CSI ... u; Enter, Tab and Backspace stay plain bytes
//   CSI < u          pop the kitty flags again
//   CSI 6 n          ask for the cursor position after a hand-off (answer
//                    CSI row ; column R)
//   CSI c            ask for the device attributes; a terminal that answers
//                    at all answers this (CSI ? ... c), last
//   CSI H CSI 2 J    clear for the notice of a terminal too small
//   BEL              the beep
//   and on the signal path, everything the updater gives back (below)
// No answer is waited for: each is taken from the keys whenever it comes,
// and only before the terminal goes to another program or back to the
// shell does the program give an answer still owed a moment to arrive.
// From the screen updater (screen_update.cpp):
//   CSI ? 7 l / h *  autowrap off, so that column 80 can be written, and on
//   CSI 1 ; 24 r *   rows 1 to 24 as the scroll region (the terminal's last
//                    row when it has fewer)
//   ESC 7 CSI r ESC 8  reset the scroll region; CSI r homes the cursor, so it
//                    is saved and restored around it
//   CSI fg ; bg m, and then only the parts that change: fg 30-37 and
//                    90-97, bg 40-47, blink 5 / 25; CSI m at the end
//   CSI 2 J          clear, in the current background, before a repaint
//   CSI K, CSI 1 K *, CSI n X *   erase to the end or from the start of the
//                    row, erase n cells
//   CSI n b *        repeat the last glyph n times
//   CSI row ; col H, CSI n A/B/C/D, CR, BS, LF (only where it cannot
//                    scroll)   cursor moves
//   LF on row 24     scrolls rows 1 to 24 within the region
//   CSI ? 25 l / h * cursor hidden / shown
//   CSI 3 SP q, CSI 1 SP q *   blinking underline (overwrite), blinking block
//                    (insert); the description's Se * gives the user's own
//   UTF-8            the code page 437 glyphs in a UTF-8 locale
//   enacs, smacs, rmacs *  the line-drawing set for the box glyphs in any
//                    other locale, the rest in its own character set
// Never the alternate screen: what the program showed stays after it ends.
#include "terminal/tty_terminal.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

#include "terminal/plain_text.hpp"
#include "terminal/too_small_notice.hpp"
#include "terminal/tty_signals.hpp"
#include "vt/cursor_moves.hpp"

namespace terminal {
namespace {

constexpr int kInput = 0;
constexpr int kOutput = 1;

// A lone ESC is the Esc key once the input has been quiet this long; a
// sequence that has begun gets longer, since its bytes may arrive split
// (over a slow link) and dropping it would turn its tail into text.
constexpr int kLoneEscapeMilliseconds = 25;
constexpr int kUnfinishedSequenceMilliseconds = 100;
// How long an answer the terminal owes is waited for before the terminal
// goes to another program or back to the shell, which would otherwise read
// it as typed keys; once a query has gone unanswered this long, the
// terminal is taken as one that does not answer.
constexpr auto kAnswerWait = std::chrono::milliseconds(500);

constexpr std::string_view kCursorQuery = "\x1b[6n\x1b[c";
// The kitty keyboard protocol's query; a terminal that has the protocol
// answers it (CSI ? flags u) before the device attributes.
constexpr std::string_view kKeyboardProtocolQuery = "\x1b[?u\x1b[c";
constexpr std::string_view kPushKeyboardFlags = "\x1b[>1u";
constexpr std::string_view kPopKeyboardFlags = "\x1b[<u";

// The raw mode the program reads keys in (termios flags set for the
// input) and the unprocessed output it draws with.
termios raw_mode(termios t, bool for_input, bool for_output) {
    if (for_input) {
        t.c_iflag &= ~IGNBRK;                    // a break condition is not dropped silently ...
        t.c_iflag &= ~BRKINT;                    // ... nor turned into SIGINT: serial lines only
        t.c_iflag &= ~PARMRK;                    // no parity error marks inserted into the bytes
        t.c_iflag &= ~ISTRIP;                    // bit 7 kept: UTF-8 needs it
        t.c_iflag &= ~INLCR;                     // Ctrl+J (LF) arrives as LF, not CR
        t.c_iflag &= ~IGNCR;                     // Enter (CR) is not dropped
        t.c_iflag &= ~ICRNL;                     // Enter arrives as CR, not as LF like Ctrl+J
        t.c_iflag &= ~IXON;                      // Ctrl+S and Ctrl+Q are keys, not flow control
        t.c_iflag &= ~IXOFF;                     // the terminal driver sends no flow control bytes
        t.c_iflag &= ~IXANY;                     // no key restarts stopped output
        t.c_lflag &= ~ICANON;                    // every key at once, no line editing by the
                                                 // driver (Ctrl+D, Ctrl+U, Ctrl+W, Ctrl+R are keys)
        t.c_lflag &= ~ECHO;                      // the program draws what is typed itself
        t.c_lflag &= ~ECHONL;                    // not even line feeds are echoed
        t.c_lflag &= ~ISIG;                      // Ctrl+C, Ctrl+\ and Ctrl+Z are keys, not signals
        t.c_lflag &= ~IEXTEN;                    // Ctrl+V and Ctrl+O are keys
        t.c_cflag &= ~PARENB;                    // no parity bit ...
        t.c_cflag = (t.c_cflag & ~CSIZE) | CS8;  // ... eight data bits
        t.c_cc[VMIN] = 1;                        // read() returns as soon as one byte is there ...
        t.c_cc[VTIME] = 0;                       // ... and has no timer: poll() does every timeout
    }
    if (for_output) {
        t.c_oflag &= ~OPOST;  // bytes go out as written: LF moves down only and
                              // keeps the column, which the cursor moves rely on
    }
    return t;
}

bool same_device(int a, int b) {
    struct stat sa {};
    struct stat sb {};
    return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && S_ISCHR(sa.st_mode) &&
           sa.st_rdev == sb.st_rdev;
}

TerminalSize terminal_size() {
    winsize ws{};
    if (ioctl(kOutput, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        return TerminalSize{ws.ws_row, ws.ws_col};
    return TerminalSize{};
}

// Ctrl+C and Ctrl+Break: the keys that stop the program even where its
// screen cannot be shown.
bool is_stop_key(const console::Key& key) {
    return key == console::Key::of_byte(3) || key.name == console::KeyName::Break;
}

bool is_interrupt_key(const console::Key& key) {
    return key.name == console::KeyName::Break || key.name == console::KeyName::Pause ||
           key.name == console::KeyName::PrintEcho;
}

// The byte strings of the terminal's modes for the signal code, which
// writes them where the program cannot know what it changed: each gives
// back everything the program may have changed. The normal end gives back
// only what it did change (ScreenUpdater::give_back).
struct ModeStrings {
    tty_signals::ModeString enter;
    tty_signals::ModeString leave;
    tty_signals::ModeString hand_over;
};

// A string from the terminal's description, or nothing where it has none
// or one too long to keep for the signal handlers.
using DescribedString = BoundedBytes<32>;
DescribedString described(const std::string& text) {
    return DescribedString::fitting(text).value_or(DescribedString{});
}

template <std::size_t N>
BoundedBytes<N> only_if(bool wanted, BoundedBytes<N> text) {
    return wanted ? text : BoundedBytes<N>{};
}

ModeStrings mode_strings(const TerminalDescription& d, bool draws, bool keyboard_flags) {
    const auto pop = only_if(keyboard_flags, bytes("\x1b[<u"));
    if (!draws) return ModeStrings{only_if(keyboard_flags, bytes("\x1b[>1u")), pop, pop};
    const auto end_line_drawing = described(d.end_line_drawing);
    const auto reset_scroll_region = only_if(d.scroll_region, bytes("\x1b"
                                                                    "7\x1b[r\x1b"
                                                                    "8"));
    const auto autowrap_on = only_if(d.autowrap_switch, bytes("\x1b[?7h"));
    const auto cursor_shape_reset = only_if(d.cursor_shapes, described(d.cursor_shape_reset));
    const auto cursor_shown = only_if(d.cursor_hiding, bytes("\x1b[?25h"));
    return ModeStrings{
        only_if(keyboard_flags, bytes("\x1b[>1u")),
        pop + end_line_drawing + reset_scroll_region + cursor_shape_reset + cursor_shown +
            autowrap_on + bytes("\x1b[m"),
        // Handing over keeps the cursor as drawn (shown, in the normal
        // shape) and the colours as they are.
        pop + end_line_drawing + reset_scroll_region + autowrap_on,
    };
}

}  // namespace

TtyTerminal::TtyTerminal(std::shared_ptr<const Capabilities> capabilities)
    : capabilities_(std::move(capabilities)), updater_(capabilities_) {
    if (!capabilities_->glyphs.is_utf8())
        decoder_.read_typed_bytes_in(
            [shown = capabilities_](std::uint8_t b) { return shown->glyphs.typed_byte(b); });
    input_is_tty_ = isatty(kInput) == 1;
    output_is_tty_ = isatty(kOutput) == 1;
    const bool one_terminal = input_is_tty_ && output_is_tty_ && same_device(kInput, kOutput);
    keyboard_on_output_ = one_terminal;

    tty_signals::Settings settings;
    if (input_is_tty_ && tcgetattr(kInput, &settings.input_saved) == 0) {
        settings.input_fd = kInput;
        settings.input_raw = raw_mode(settings.input_saved, true, one_terminal);
        cooked_enter_is_lf_ = (settings.input_saved.c_iflag & ICRNL) != 0 &&
                              (settings.input_saved.c_iflag & IGNCR) == 0;
    }
    if (output_is_tty_ && !one_terminal && tcgetattr(kOutput, &settings.output_saved) == 0) {
        settings.output_fd = kOutput;
        settings.output_raw = raw_mode(settings.output_saved, false, true);
    }
    const ModeStrings strings = mode_strings(capabilities_->terminal, output_is_tty_, false);
    settings.write_fd = output_is_tty_ ? kOutput : -1;
    settings.enter = strings.enter;
    settings.leave = strings.leave;
    settings.hand_over = strings.hand_over;
    tty_signals::arm(settings);
    tty_signals::enter_raw();
    note_cooked_type_ahead();
    if (output_is_tty_) size_ = terminal_size();
}

// Keys typed before raw mode was set have gone through the cooked modes
// already: the bytes queued now are read with LF as the Enter it was.
void TtyTerminal::note_cooked_type_ahead() {
    cooked_bytes_ = 0;
    int queued = 0;
    if (cooked_enter_is_lf_ && ioctl(kInput, FIONREAD, &queued) == 0 && queued > 0)
        cooked_bytes_ = static_cast<std::size_t>(queued);
}

void TtyTerminal::ask(std::string_view query) {
    output_ += query;
    if (!answer_owed_since_) answer_owed_since_ = std::chrono::steady_clock::now();
}

// The kitty keyboard flags are pushed only where the terminal answers the
// protocol's query, and popped again on every way out. The query goes
// with the first frame; keys typed before the answer come in the legacy
// encoding, which the decoder reads as well.
void TtyTerminal::ask_keyboard_protocol() {
    if (!keyboard_on_output_ || keyboard_asked_) return;
    keyboard_asked_ = true;
    decoder_.expect_device_attributes();
    ask(kKeyboardProtocolQuery);
}

void TtyTerminal::push_keyboard_flags() {
    keyboard_flags_ = true;
    // The signal path pops the flags from now on; a pop the terminal gets
    // before the push does nothing.
    const ModeStrings strings = mode_strings(capabilities_->terminal, output_is_tty_, true);
    tty_signals::replace_strings(strings.enter, strings.leave, strings.hand_over);
    output_ += kPushKeyboardFlags;
    write_output();
}

// Acts on the answers among the bytes just decoded.
void TtyTerminal::take_answers() {
    if (decoder_.take_keyboard_protocol_answer() && !keyboard_flags_ && !finished_)
        push_keyboard_flags();
    if (const std::optional<console::Position> report = decoder_.take_cursor_report()) {
        cursor_report_ = report;
        left_below_at_ = report->row > console::kRows ? report : std::nullopt;
    }
    if (decoder_.take_device_attributes()) answer_owed_since_.reset();
}

// A query unanswered for longer than an answer takes.
bool TtyTerminal::seems_silent() const {
    return answer_owed_since_ &&
           std::chrono::steady_clock::now() - *answer_owed_since_ >= kAnswerWait;
}

// Before the terminal goes to another program: the answer it owes, if it
// may still come, keeping the keys typed meanwhile.
void TtyTerminal::await_answers() {
    if (!answer_owed_since_) return;
    const auto deadline = *answer_owed_since_ + kAnswerWait;
    while (answer_owed_since_ && !input_ended_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd input{kInput, POLLIN, 0};
        if (poll(&input, 1, static_cast<int>(left.count()) + 1) > 0) read_available_input();
    }
}

bool TtyTerminal::too_small() const {
    return output_is_tty_ && (size_.rows < kSmallestRows || size_.columns < kSmallestColumns);
}

// Below the smallest size the screen cannot be shown: the terminal says so
// instead, in the space it has, until it is large enough.
void TtyTerminal::show_too_small_notice() {
    if (notice_shown_for_ == size_) return;
    notice_shown_for_ = size_;
    updater_.give_back(output_);
    updater_.forget();
    output_ += "\x1b[H\x1b[2J";
    output_ += too_small_notice(size_.rows, size_.columns);
}

TtyTerminal::~TtyTerminal() {
    if (!finished_) {
        write_output();
        tty_signals::leave();
    }
    tty_signals::disarm();
}

void TtyTerminal::show(const console::Screen& screen, console::CursorShape cursor) {
    last_screen_ = screen;
    last_cursor_ = cursor;
    shown_ = true;
    left_below_at_.reset();
    if (!output_is_tty_ || finished_) return;
    redraw_if_signalled();
    if (too_small()) {
        show_too_small_notice();
    } else {
        updater_.update(screen, cursor, size_, output_);
    }
    ask_keyboard_protocol();
    write_output();
}

void TtyTerminal::redraw_if_signalled() {
    if (!tty_signals::take_redraw()) return;
    if (!output_is_tty_) return;
    size_ = terminal_size();
    updater_.forget();
    updater_.forget_cursor();
    if (too_small()) {
        show_too_small_notice();
        return;
    }
    notice_shown_for_.reset();
    if (shown_) updater_.update(last_screen_, last_cursor_, size_, output_);
}

console::Key TtyTerminal::read_key() {
    for (;;) {
        if (tty_signals::take_break()) return console::Key::named(console::KeyName::Break);
        redraw_if_signalled();
        // Keys typed while the terminal is too small wait until the
        // screen can be seen, but for the stop keys, which stop it there
        // (with Ctrl+Break, as Ctrl+C does in the line editor).
        if (too_small()) {
            const auto stop = std::find_if(typed_ahead_.begin(), typed_ahead_.end(), is_stop_key);
            if (stop != typed_ahead_.end()) {
                typed_ahead_.erase(typed_ahead_.begin(), stop + 1);
                return console::Key::named(console::KeyName::Break);
            }
        } else if (!typed_ahead_.empty()) {
            const console::Key key = typed_ahead_.front();
            typed_ahead_.pop_front();
            return key;
        }
        if (input_ended_) return console::Key::named(console::KeyName::Break);
        write_output();
        wait_for_input(escape_timeout());
    }
}

int TtyTerminal::escape_timeout() const {
    switch (decoder_.pending()) {
        case KeyDecoder::Pending::Nothing:
            return -1;
        case KeyDecoder::Pending::LoneEscape:
            return kLoneEscapeMilliseconds;
        case KeyDecoder::Pending::Sequence:
            return kUnfinishedSequenceMilliseconds;
    }
    return -1;
}

void TtyTerminal::wait_for_input(int timeout_ms) {
    pollfd fds[2] = {{kInput, POLLIN, 0}, {tty_signals::wake_fd(), POLLIN, 0}};
    const int ready = poll(fds, 2, timeout_ms);
    if (ready < 0 && errno == EINTR) return;  // a signal, whose flag the caller looks at
    if (ready < 0) {
        // The input cannot be waited for any more: it has ended, as a
        // redirected input ends, rather than being asked again forever.
        take_keys(decoder_.flush());
        input_ended_ = true;
        return;
    }
    if (ready == 0) {
        take_keys(decoder_.flush());
        return;
    }
    if (fds[1].revents != 0) tty_signals::drain_wake();
    if (fds[0].revents != 0) read_available_input();
}

// One read of what is there. Its end (or a terminal that hung up, or no
// input at all) ends the input: every key from then on is Ctrl+Break.
void TtyTerminal::read_available_input() {
    unsigned char bytes[256];
    const ssize_t count = read(kInput, bytes, sizeof bytes);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (count <= 0) {
        take_keys(decoder_.flush());
        input_ended_ = true;
        return;
    }
    for (ssize_t i = 0; i < count; ++i) {
        std::uint8_t byte = bytes[i];
        if (cooked_bytes_ > 0) {
            --cooked_bytes_;
            if (byte == '\n') byte = '\r';
        }
        take_keys(decoder_.feed(byte));
    }
    take_answers();
}

void TtyTerminal::read_waiting_input() {
    while (input_is_tty_ && !input_ended_) {
        pollfd input{kInput, POLLIN, 0};
        if (poll(&input, 1, 0) <= 0) break;
        read_available_input();
    }
}

void TtyTerminal::take_keys(const std::vector<console::Key>& keys) {
    typed_ahead_.insert(typed_ahead_.end(), keys.begin(), keys.end());
}

bool TtyTerminal::take_break_signal() {
    return tty_signals::take_break();
}

// Empties the keyboard buffer: the keys read already and, on a terminal,
// those waiting in it (a pipe may never run dry). The interrupt keys are
// no typed keys and stay.
void TtyTerminal::discard_typed_ahead() {
    read_waiting_input();
    std::erase_if(typed_ahead_, [](const console::Key& key) { return !is_interrupt_key(key); });
}

void TtyTerminal::beep() {
    if (output_is_tty_ && !finished_) output_ += '\a';
}

void TtyTerminal::suspend(const console::Screen& screen) {
    last_screen_ = screen;
    shown_ = true;
    if (output_is_tty_) updater_.update(screen, console::CursorShape::Underline, size_, output_);
    write_output();
    await_answers();
    tty_signals::hand_over();
    updater_.forget_modes();
}

void TtyTerminal::resume(const console::Screen& screen) {
    tty_signals::enter_raw();
    note_cooked_type_ahead();
    // Ctrl+Break and resizes while the other program ran were its own.
    tty_signals::forget_pending();
    tty_signals::drain_wake();
    if (output_is_tty_) size_ = terminal_size();

    // Where the other program left the cursor, asked before anything
    // moves it; not of a terminal that has left a query unanswered.
    cursor_report_.reset();
    left_below_at_.reset();
    if (keyboard_on_output_ && !seems_silent()) {
        decoder_.expect_cursor_report();
        ask(kCursorQuery);
    }
    // What the other program wrote is not known: the screen is taken as
    // shown, the cursor as unknown, and only the program's modes and the
    // hidden cursor are set again.
    updater_.assume_shown(screen, std::nullopt, size_);
    last_screen_ = screen;
    last_cursor_ = console::CursorShape::Hidden;
    notice_shown_for_.reset();
    if (too_small()) {
        show_too_small_notice();
    } else if (output_is_tty_) {
        updater_.update(screen, console::CursorShape::Hidden, size_, output_);
    }
    write_output();
}

std::optional<console::Position> TtyTerminal::take_cursor_report(ReportWait wait) {
    if (wait == ReportWait::BeforeEnd) {
        await_answers();
    } else if (answer_owed_since_) {
        read_waiting_input();
    }
    return std::exchange(cursor_report_, std::nullopt);
}

bool TtyTerminal::is_interactive() const {
    return input_is_tty_ && output_is_tty_ && !too_small();
}

void TtyTerminal::finish(const console::Screen& screen) {
    if (finished_) return;
    await_answers();
    if (output_is_tty_) {
        redraw_if_signalled();
        if (too_small()) {
            // The notice stays, and what comes next starts on the line
            // below it.
            show_too_small_notice();
            output_ += "\r\n";
        } else if (left_below_program_rows(screen)) {
            // Setting the program's modes again after the hand-off moved
            // the terminal's cursor; it goes back where the report put it.
            output_ += vt::cursor_position(*left_below_at_);
        } else {
            updater_.update(screen, last_cursor_, size_, output_);
        }
        updater_.give_back(output_);
        if (keyboard_flags_) output_ += kPopKeyboardFlags;
    } else {
        output_ += plain_text(screen, capabilities_->glyphs);
    }
    write_output();
    // What was changed has been given back just now.
    tty_signals::leave(tty_signals::Strings::Skip);
    finished_ = true;
}

// On a terminal taller than the program's 25 rows, another program's
// output ran on below them and the program has changed nothing since but
// the line end that follows a cursor on row 25: what comes next goes on
// where that program left the cursor, not over its last lines.
bool TtyTerminal::left_below_program_rows(const console::Screen& screen) const {
    if (!left_below_at_) return false;
    console::Screen unchanged = last_screen_;
    if (screen.scroll_count == unchanged.scroll_count + 1)
        console::scroll_rows(unchanged, screen.cell(console::kLastScrollingRow, 1).attribute);
    unchanged.cursor = screen.cursor;
    return unchanged == screen;
}

// One write of everything gathered, however the terminal takes it.
void TtyTerminal::write_output() {
    std::size_t done = 0;
    while (done < output_.size()) {
        const ssize_t n = write(kOutput, output_.data() + done, output_.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd output{kOutput, POLLOUT, 0};
            poll(&output, 1, -1);
        } else {
            // The terminal or file is gone (hung up, full); there is no
            // one left to show the output or an error to.
            break;
        }
    }
    output_.clear();
}

}  // namespace terminal
