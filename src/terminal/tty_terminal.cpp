// The tty backend: termios, signals, the waits for keys and answers, and
// one write of what vt/ gives for each screen. Every byte sequence it
// sends comes from vt/: the frames from the screen updater, the queries
// and the bell from vt/terminal_requests.hpp, the resets of every way out
// from vt/way_out.hpp (through the signal side's one list), the notice of
// a terminal too small from vt/too_small_notice.hpp.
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

#include "terminal/tty_signals.hpp"
#include "vt/cursor_moves.hpp"
#include "vt/plain_text.hpp"
#include "vt/terminal_requests.hpp"
#include "vt/too_small_notice.hpp"
#include "vt/way_out.hpp"

namespace terminal {
namespace {

constexpr int kInput = 0;
constexpr int kOutput = 1;

// A lone escape byte is the Esc key once the input has been quiet this long; a
// sequence that has begun gets longer, since its bytes may arrive split
// (over a slow link) and dropping it would turn its tail into text.
constexpr int kLoneEscapeMilliseconds = 25;
constexpr int kUnfinishedSequenceMilliseconds = 100;
// How long an answer the terminal owes is waited for before the terminal
// goes to another program or back to the shell, which would otherwise read
// it as typed keys; once a query has gone unanswered this long, the
// terminal is taken as one that does not answer.
constexpr auto kAnswerWait = std::chrono::milliseconds(500);

// Which side of a terminal raw mode is for: the keys read from it, the
// output drawn on it, or both (one terminal for both).
enum class RawFor { Input, Output, InputAndOutput };

// The raw mode the program reads keys in (termios flags set for the
// input) and the unprocessed output it draws with.
termios raw_mode(termios t, RawFor sides) {
    if (sides != RawFor::Output) {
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
    if (sides != RawFor::Input) {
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
        settings.input_raw =
            raw_mode(settings.input_saved, one_terminal ? RawFor::InputAndOutput : RawFor::Input);
        cooked_enter_is_lf_ = (settings.input_saved.c_iflag & ICRNL) != 0 &&
                              (settings.input_saved.c_iflag & IGNCR) == 0;
    }
    if (output_is_tty_ && !one_terminal && tcgetattr(kOutput, &settings.output_saved) == 0) {
        settings.output_fd = kOutput;
        settings.output_raw = raw_mode(settings.output_saved, RawFor::Output);
    }
    settings.write_fd = output_is_tty_ ? kOutput : -1;
    tty_signals::fill_resets(settings, capabilities_->terminal);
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
    ask(vt::kKeyboardProtocolQuery);
}

void TtyTerminal::push_keyboard_flags() {
    keyboard_flags_ = true;
    // Every way out pops the flags from now on; a pop the terminal gets
    // before the push does nothing.
    tty_signals::push_keyboard_flags_on_enter();
    output_ += vt::kPushKeyboardFlags;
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
    return output_is_tty_ &&
           (size_.rows < vt::kSmallestRows || size_.columns < vt::kSmallestColumns);
}

// Below the smallest size the screen cannot be shown: the terminal says so
// instead, in the space it has, until it is large enough.
void TtyTerminal::show_too_small_notice() {
    if (notice_shown_for_ == size_) return;
    notice_shown_for_ = size_;
    // The notice is written in the terminal's own modes and colours; the
    // keys are still read as before.
    tty_signals::append_way_out(vt::WayOut::Notice, output_);
    given_back_on_write_ = vt::WayOut::Notice;
    updater_.forget();
    updater_.forget_cursor();
    output_ += vt::kClearForNotice;
    output_ += vt::too_small_notice(size_.rows, size_.columns);
}

// What a frame drawn may take from the terminal, marked before it goes out.
void TtyTerminal::draw(const console::Screen& screen, console::CursorShape cursor) {
    for (const vt::Taken taken : vt::kEveryTaken)
        if (vt::taken_by_drawing(taken, capabilities_->glyphs.is_utf8())) tty_signals::take(taken);
    updater_.update(screen, cursor, size_, output_);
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
    since_hand_off_ = false;
    if (!output_is_tty_ || finished_) return;
    // The query before the frame, which sets the cursor and colours after
    // whatever a terminal makes of it.
    ask_keyboard_protocol();
    redraw_if_signalled();
    if (too_small()) {
        show_too_small_notice();
    } else {
        draw(screen, cursor);
    }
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
    if (shown_) draw(last_screen_, last_cursor_);
}

console::Key TtyTerminal::read_key() {
    for (;;) {
        if (tty_signals::take_break()) return console::Key::named(console::KeyName::Break);
        redraw_if_signalled();
        // Keys typed while the terminal is too small wait until the
        // screen can be seen, but for the stop keys, which stop it there
        // (with Ctrl+Break, as Ctrl+C does in the line editor).
        if (too_small()) {
            const auto stop =
                std::find_if(typed_ahead_.begin(), typed_ahead_.end(), console::is_stop_key);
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
    std::erase_if(typed_ahead_,
                  [](const console::Key& key) { return !console::is_interrupt_key(key); });
}

void TtyTerminal::beep() {
    if (output_is_tty_ && !finished_) output_ += vt::kBeep;
}

void TtyTerminal::suspend(const console::Screen& screen) {
    last_screen_ = screen;
    shown_ = true;
    if (output_is_tty_) draw(screen, console::CursorShape::Underline);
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
        ask(vt::kCursorQuery);
    }
    // What the other program wrote is not known: the screen is taken as
    // shown, the cursor as unknown, and only the program's modes and the
    // hidden cursor are set again.
    updater_.assume_shown(screen, std::nullopt, size_);
    last_screen_ = screen;
    since_hand_off_ = true;
    last_cursor_ = console::CursorShape::Hidden;
    notice_shown_for_.reset();
    if (too_small()) {
        show_too_small_notice();
    } else if (output_is_tty_) {
        draw(screen, console::CursorShape::Hidden);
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
            // The line end that follows another program's cursor on row
            // 25 brings in a row below that program's lines, which on a
            // terminal without bce match the rest only in its own
            // background.
            if (since_hand_off_ && screen.scroll_count == last_screen_.scroll_count + 1 &&
                changed_only_by_line_end(screen))
                updater_.leave_scrolled_in_blanks();
            draw(screen, last_cursor_);
        }
        tty_signals::append_way_out(vt::WayOut::End, output_);
    } else {
        output_ += vt::plain_text(screen, capabilities_->glyphs);
    }
    write_output();
    // What was taken has been given back just now.
    tty_signals::leave(tty_signals::Strings::Skip);
    finished_ = true;
}

// On a terminal taller than the program's 25 rows, another program's
// output ran on below them and the program has changed nothing since but
// the line end that follows a cursor on row 25: what comes next goes on
// where that program left the cursor, not over its last lines.
bool TtyTerminal::left_below_program_rows(const console::Screen& screen) const {
    return left_below_at_ && changed_only_by_line_end(screen);
}

// Whether `screen` is the last one drawn or taken as shown, but for the
// line end that follows a cursor on row 25.
bool TtyTerminal::changed_only_by_line_end(const console::Screen& screen) const {
    return console::changed_only_by_line_end(last_screen_, screen);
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
    if (given_back_on_write_) tty_signals::given_back(*given_back_on_write_);
    given_back_on_write_.reset();
}

}  // namespace terminal
