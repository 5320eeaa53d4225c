#include "terminal/tty_signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <string_view>

namespace terminal::tty_signals {
namespace {

Settings g_settings;
volatile sig_atomic_t g_raw = 0;  // raw mode is on now
// The terminal's modes may differ from the saved ones: set before the
// first change towards raw mode and cleared only once the saved modes are
// back, so that an ending signal anywhere in a switch still restores them.
volatile sig_atomic_t g_modes_changed = 0;
volatile sig_atomic_t g_want_raw = 0;  // raw mode belongs on (not handed over or ended)
volatile sig_atomic_t g_entering = 0;  // raw mode is being entered (maybe stopped in it)
volatile sig_atomic_t g_break = 0;
// What the program has taken from the terminal, by vt::Taken, since it
// last gave it back.
volatile sig_atomic_t g_taken[vt::kTakenCount] = {};
// Raw mode is entered with the kitty keyboard flags pushed.
volatile sig_atomic_t g_push_keyboard_flags = 0;
volatile sig_atomic_t g_redraw = 0;
int g_wake[2] = {-1, -1};
bool g_armed = false;

// The signals that end the program: it gives the terminal back first.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV,   SIGBUS,
                                  SIGFPE,  SIGILL,  SIGABRT, SIGUSR1,   SIGUSR2,
                                  SIGALRM, SIGXCPU, SIGPROF, SIGVTALRM, SIGSYS};
constexpr int kOtherSignals[] = {SIGINT, SIGWINCH, SIGTSTP, SIGCONT};
struct sigaction g_previous_ending[std::size(kEndingSignals)];
struct sigaction g_previous_other[std::size(kOtherSignals)];
std::terminate_handler g_previous_terminate = nullptr;

// The crash signals may come from a stack overflow; their handler runs
// on a stack of its own.
alignas(16) char g_alternate_stack[64 * 1024];

// Whether a write of the resets may wait for the terminal to take them.
// An ending signal or a stop must not: with the output stalled (a stuck
// link, a terminal nobody reads) the write would never return, and the
// program would neither end nor get its modes back.
enum class Block { Yes, No };

void write_bytes(std::string_view b, Block block = Block::Yes) {
    const int fd = g_settings.write_fd;
    if (fd < 0 || b.empty()) return;
    // O_NONBLOCK belongs to the open file description, which the shell
    // shares: it is set only around this one write.
    const int flags = block == Block::No ? fcntl(fd, F_GETFL) : -1;
    if (flags >= 0 && (flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    // Nothing can be done about a failing write while the terminal is
    // being given back; the restore of the modes below still runs.
    (void)!write(fd, b.data(), b.size());
    if (flags >= 0 && (flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags);
}

std::size_t index_of(vt::Taken taken) {
    return static_cast<std::size_t>(taken);
}

// Every reset a way out sends, in fixed storage: the signal path builds
// it too. Each reset holds at most kResetCapacity bytes, so all of them
// fit.
class WayOutBytes {
  public:
    void add(std::string_view text) {
        std::copy(text.begin(), text.end(), bytes_ + length_);
        length_ += text.size();
    }
    std::string_view view() const { return std::string_view(bytes_, length_); }

  private:
    char bytes_[(vt::kTakenCount + 1) * kResetCapacity] = {};
    std::size_t length_ = 0;
};

// The resets of `way` for what is taken now, in the list's order.
WayOutBytes way_out_bytes(vt::WayOut way) {
    WayOutBytes out;
    for (const vt::Taken taken : vt::kEveryTaken)
        if (g_taken[index_of(taken)] && vt::gives_back(way, taken))
            out.add(g_settings.resets[index_of(taken)].view());
    if (way == vt::WayOut::HandOff) out.add(g_settings.hand_off_background.view());
    return out;
}

void forget_given_back(vt::WayOut way) {
    for (const vt::Taken taken : vt::kEveryTaken)
        if (vt::gives_back(way, taken)) g_taken[index_of(taken)] = 0;
}

void write_way_out(vt::WayOut way, Block block) {
    const WayOutBytes out = way_out_bytes(way);
    write_bytes(out.view(), block);
    forget_given_back(way);
}

void wake(char why) {
    const int saved = errno;
    // A full pipe already wakes the loop; the byte is not needed then.
    (void)!write(g_wake[1], &why, 1);
    errno = saved;
}

bool in_foreground(int fd) {
    return tcgetpgrp(fd) == getpgrp();
}

// tcsetattr from a background process group draws SIGTTOU, which would
// stop the program in the middle of giving the terminal back; with
// SIGTTOU blocked the change is made.
//
// Drain::Yes (TCSADRAIN): what was written reaches the terminal in the
// program's modes before the saved ones come back. An ending signal does
// not wait for that: with output stalled (a stuck link, a terminal not
// read) the drain would never end, and neither would the program.
enum class Drain { Yes, No };

void restore_modes(int fd, const termios& modes, Drain drain) {
    if (fd < 0) return;
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &old);
    tcsetattr(fd, drain == Drain::Yes ? TCSADRAIN : TCSANOW, &modes);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void restore_saved_modes(Drain drain = Drain::Yes) {
    restore_modes(g_settings.input_fd, g_settings.input_saved, drain);
    restore_modes(g_settings.output_fd, g_settings.output_saved, drain);
}

// Taking the terminal in the background does draw SIGTTOU: the program
// waits, stopped, until it is brought to the foreground, instead of
// changing the modes under the shell.
void set_raw_modes(int fd, const termios& modes) {
    // TCSANOW keeps the keys typed ahead (TCSAFLUSH would drop them).
    if (fd >= 0) tcsetattr(fd, TCSANOW, &modes);
}

// A continue after a stop takes raw mode back from the signal handler,
// which must not wait for a terminal that nobody reads.
void enter_raw_now(Block block = Block::Yes) {
    g_modes_changed = 1;
    g_entering = 1;
    set_raw_modes(g_settings.input_fd, g_settings.input_raw);
    set_raw_modes(g_settings.output_fd, g_settings.output_raw);
    g_raw = 1;
    if (g_push_keyboard_flags) {
        g_taken[index_of(vt::Taken::KeyboardFlags)] = 1;
        write_bytes(vt::kPushKeyboardFlags, block);
    }
    g_entering = 0;
}

// The end's resets and the saved modes, keeping raw mode wanted (a stop
// takes it back when the program continues).
void leave_now(Drain drain = Drain::Yes) {
    if (!g_modes_changed) return;
    g_raw = 0;
    write_way_out(vt::WayOut::End, drain == Drain::Yes ? Block::Yes : Block::No);
    restore_saved_modes(drain);
    // A stop in the middle of entering raw mode: the entering goes on
    // when the program continues, so the modes change again.
    if (!g_entering) g_modes_changed = 0;
}

int any_tty_fd() {
    return g_settings.input_fd >= 0 ? g_settings.input_fd : g_settings.output_fd;
}

// Taking raw mode back after a stop, unless the program is continued in
// the background (where touching the terminal would stop it again) or the
// terminal is handed over.
void retake_after_stop() {
    const int fd = any_tty_fd();
    // A program stopped while entering raw mode finishes that itself.
    if (g_want_raw && !g_raw && !g_entering && (fd < 0 || in_foreground(fd)))
        enter_raw_now(Block::No);
    g_redraw = 1;
    wake('c');
}

void on_ending_signal(int signal_number) {
    leave_now(Drain::No);
    signal(signal_number, SIG_DFL);
    raise(signal_number);  // delivered with the default action once this returns
}

void on_break(int) {
    g_break = 1;
    wake('b');
}

void on_resize(int) {
    g_redraw = 1;
    wake('w');
}

void on_stop(int);

void install(int signal_number, void (*handler)(int), int flags, struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, previous);
}

// An outside SIGTSTP (with ISIG off, Ctrl+Z is a key): the terminal is
// given back, the program stops, and when it continues it takes raw mode
// back and draws everything again. Giving back waits for nothing: a stop
// sent while nobody reads the terminal stops the program at once.
void on_stop(int) {
    const int saved = errno;
    leave_now(Drain::No);
    signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);  // stopped here until SIGCONT
    install(SIGTSTP, on_stop, SA_RESTART, nullptr);
    retake_after_stop();
    errno = saved;
}

void on_continue(int) {
    const int saved = errno;
    retake_after_stop();
    errno = saved;
}

void leave_at_exit() {
    leave();
}

[[noreturn]] void leave_on_terminate() {
    leave();
    if (g_previous_terminate != nullptr) g_previous_terminate();
    std::abort();
}

// Ctrl+Z while another program has the terminal in its cooked modes: the
// terminal stops the whole process group, and the program, waiting for
// that other program, would wait for good for one stopped, while a shell
// with job control would never see the job stop as a whole. The program
// does not stop, and continues its group again: the stop is ignored, as
// the key is with raw mode on. (A program that catches SIGTSTP may still
// act on it first.)
void on_stop_while_handed_over(int) {
    const int saved = errno;
    kill(0, SIGCONT);
    errno = saved;
}

// While another program has the terminal, Ctrl+C, Ctrl+\\ and Ctrl+Z are
// its own business: the program ignores SIGINT and SIGQUIT, and a stop as
// above, until it takes the terminal back. The other program starts with
// every signal at its default.
void ignore_interrupt_keys() {
    if (!g_armed) return;
    install(SIGINT, SIG_IGN, 0, nullptr);
    install(SIGQUIT, SIG_IGN, 0, nullptr);
    install(SIGTSTP, on_stop_while_handed_over, SA_RESTART, nullptr);
}

void heed_interrupt_keys() {
    if (!g_armed) return;
    install(SIGINT, on_break, SA_RESTART, nullptr);
    install(SIGQUIT, on_ending_signal, SA_ONSTACK, nullptr);
    install(SIGTSTP, on_stop, SA_RESTART, nullptr);
}

}  // namespace

void fill_resets(Settings& settings, const vt::TerminalDescription& description) {
    // A reset too long to keep is not sent at all rather than cut short.
    const auto kept = [](const std::string& text) {
        return ResetString::fitting(text).value_or(ResetString{});
    };
    for (const vt::Taken taken : vt::kEveryTaken)
        settings.resets[index_of(taken)] = kept(vt::give_back(taken, description));
    settings.hand_off_background = kept(vt::hand_off_background(description));
}

void arm(const Settings& settings) {
    g_settings = settings;
    for (volatile sig_atomic_t& taken : g_taken) taken = 0;
    g_push_keyboard_flags = 0;
    g_break = 0;
    g_redraw = 0;
    if (g_wake[0] < 0 && pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) g_wake[0] = g_wake[1] = -1;

    stack_t stack{};
    stack.ss_sp = g_alternate_stack;
    stack.ss_size = sizeof g_alternate_stack;
    sigaltstack(&stack, nullptr);

    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
        install(kEndingSignals[i], on_ending_signal, SA_ONSTACK, &g_previous_ending[i]);
    install(SIGINT, on_break, SA_RESTART, &g_previous_other[0]);
    install(SIGWINCH, on_resize, SA_RESTART, &g_previous_other[1]);
    install(SIGTSTP, on_stop, SA_RESTART, &g_previous_other[2]);
    install(SIGCONT, on_continue, SA_RESTART, &g_previous_other[3]);
    // A file-size limit makes write() fail with EFBIG, which the file code
    // reports, instead of ending the program.
    signal(SIGXFSZ, SIG_IGN);
    // Output to a pipe or printer whose reader has gone fails with EPIPE
    // instead of ending the program with the terminal still in raw mode.
    signal(SIGPIPE, SIG_IGN);

    static bool exit_hook_installed = false;
    if (!exit_hook_installed) {
        std::atexit(leave_at_exit);
        exit_hook_installed = true;
    }
    g_previous_terminate = std::set_terminate(leave_on_terminate);
    g_armed = true;
}

void disarm() {
    if (!g_armed) return;
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
        sigaction(kEndingSignals[i], &g_previous_ending[i], nullptr);
    for (std::size_t i = 0; i < std::size(kOtherSignals); ++i)
        sigaction(kOtherSignals[i], &g_previous_other[i], nullptr);
    std::set_terminate(g_previous_terminate);
    g_armed = false;
}

void enter_raw() {
    g_want_raw = 1;
    enter_raw_now();
    heed_interrupt_keys();
}

void take(vt::Taken taken) {
    g_taken[index_of(taken)] = 1;
}

void push_keyboard_flags_on_enter() {
    g_push_keyboard_flags = 1;
    take(vt::Taken::KeyboardFlags);
}

void append_way_out(vt::WayOut way, std::string& out) {
    out += way_out_bytes(way).view();
}

void given_back(vt::WayOut way) {
    forget_given_back(way);
}

void leave(Strings strings) {
    g_want_raw = 0;
    if (strings == Strings::Skip) forget_given_back(vt::WayOut::End);
    leave_now();
}

void hand_over() {
    ignore_interrupt_keys();
    g_want_raw = 0;
    if (!g_modes_changed) return;
    g_raw = 0;
    write_way_out(vt::WayOut::HandOff, Block::Yes);
    restore_saved_modes();
    g_modes_changed = 0;
}

int wake_fd() {
    return g_wake[0];
}

void drain_wake() {
    char bytes[64];
    while (g_wake[0] >= 0 && read(g_wake[0], bytes, sizeof bytes) > 0) {
    }
}

bool take_break() {
    if (!g_break) return false;
    g_break = 0;
    return true;
}

bool take_redraw() {
    if (!g_redraw) return false;
    g_redraw = 0;
    return true;
}

void forget_pending() {
    g_break = 0;
    g_redraw = 0;
}

}  // namespace terminal::tty_signals
