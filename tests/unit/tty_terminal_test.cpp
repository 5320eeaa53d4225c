// The tty terminal in a child process on a pseudo-terminal of its own, its
// output fed to a terminal emulator: raw mode and the keys it lets
// through (those typed before it too), the restore on every way out (a
// stalled output too, and a stop and continue while it is stalled),
// Ctrl+Break as SIGINT, answers that come late or never, the hand-off with
// its cursor report and the keys that signal its process group, a
// terminal too small, a resize, and redirected input and output.
#include "terminal/tty_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/tty_signals.hpp"
#include "unit/vterm_emulator.hpp"
#include "vt/terminal_description.hpp"
#include "vt/way_out.hpp"

namespace {

using console::Cell;
using console::CursorShape;
using console::Key;
using console::KeyName;
using console::Position;
using console::Screen;
using terminal::TerminalSize;
using terminal::TtyTerminal;
using testing_support::Emulator;

std::string describe(const Key& key) {
    return std::to_string(static_cast<int>(key.name)) + "," + std::to_string(key.byte);
}

void put_text(Screen& screen, int row, int column, std::string_view text, int foreground) {
    for (char c : text)
        screen.cell(row, column++) =
            Cell{static_cast<std::uint8_t>(c), console::make_attribute(foreground, 0)};
}

// A screen with "ready" on row 1, which the tests wait for.
Screen sample_screen() {
    Screen screen;
    put_text(screen, 1, 1, "ready", 11);
    screen.cell(1, 7) = Cell{0x01, console::make_attribute(20, 1)};  // ☺, blinking on blue
    put_text(screen, 20, 50, "row twenty", 3);
    put_text(screen, 25, 71, "row 25 end", 15);
    screen.cursor = Position{1, 6};
    return screen;
}

// What the child process has to talk to the test: a pipe for its
// findings and one to wait for the test's go.
struct ChildSide {
    int results_fd;
    int go_fd;

    void report(std::string_view line) const {
        const std::string text = std::string(line) + "\n";
        (void)!write(results_fd, text.data(), text.size());
    }
    void wait_for_go() const {
        char byte;
        while (read(go_fd, &byte, 1) < 0 && errno == EINTR) {
        }
    }
};

bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           a.c_cflag == b.c_cflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

// A child process on a pseudo-terminal; the test keeps the terminal's
// other side open too, so it can read its modes at any time.
class PtyChild {
  public:
    PtyChild(TerminalSize size, const std::function<void(const ChildSide&)>& body)
        : terminal(size) {
        winsize ws{static_cast<unsigned short>(size.rows),
                   static_cast<unsigned short>(size.columns), 0, 0};
        if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) std::abort();
        if (pipe(results_) != 0 || pipe(go_) != 0) std::abort();
        tcgetattr(slave_, &modes_at_start);
        terminal.on_answer = [this](std::string_view answer) {
            // A terminal with the kitty keyboard protocol answers its query
            // before the device attributes.
            if (answer.starts_with("\x1b[?") && answer.ends_with("c"))
                send_answer(keyboard_protocol_answer);
            answers += answer;
            send_answer(answer);
        };
        pid = fork();
        if (pid == 0) run_child(body);
        close(results_[1]);
        close(go_[0]);
        fcntl(master_, F_SETFL, O_NONBLOCK);
    }
    ~PtyChild() {
        if (!ended_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        close(master_);
        close(slave_);
        close(results_[0]);
        close(go_[1]);
    }
    PtyChild(const PtyChild&) = delete;
    PtyChild& operator=(const PtyChild&) = delete;

    // Feeds the child's output to the emulator until `done` holds or a
    // deadline passes.
    bool pump_until(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            pump(20);
        }
        return true;
    }
    // Feeds output for a while: the time a lone ESC needs to become Esc.
    void pump_for(std::chrono::milliseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) pump(10);
    }
    bool wait_until_shown(const Screen& screen) {
        return pump_until([&] { return terminal.mismatch_with(screen).empty(); });
    }

    // The next line the child reports, waiting for it; empty when the child
    // ends first.
    std::string next_result() {
        std::string line;
        char byte;
        for (;;) {
            pollfd p{results_[0], POLLIN, 0};
            if (poll(&p, 1, 10'000) <= 0 || read(results_[0], &byte, 1) != 1 || byte == '\n')
                return line;
            line += byte;
        }
    }

    void type(std::string_view bytes) { (void)!write(master_, bytes.data(), bytes.size()); }
    // The terminal keeps its answers until released (a slow link), or for
    // good (a terminal that never answers).
    void hold_answers() { holding_ = true; }
    void release_answers() {
        holding_ = false;
        type(held_);
        held_.clear();
    }
    // Waits for the child to end without reading what it writes (a
    // terminal nobody reads), for at most `limit`; its wait status, or -1.
    int wait_without_reading(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) != pid) {
            if (std::chrono::steady_clock::now() > deadline) return -1;
            usleep(1000);
        }
        ended_ = true;
        return status;
    }
    void go() { (void)!write(go_[1], "g", 1); }
    void resize(TerminalSize size) {
        winsize ws{static_cast<unsigned short>(size.rows),
                   static_cast<unsigned short>(size.columns), 0, 0};
        terminal.resize(size);
        ioctl(master_, TIOCSWINSZ, &ws);
    }
    int file_status_flags() const { return fcntl(slave_, F_GETFL); }
    termios modes() const {
        termios t{};
        tcgetattr(slave_, &t);
        return t;
    }

    // Waits for the child to end, feeding its output meanwhile, and
    // returns its wait status; `results` gets the lines it reported that
    // next_result() did not take.
    int wait() {
        int status = 0;
        const bool ended = pump_until([&] { return waitpid(pid, &status, WNOHANG) == pid; });
        if (!ended) return -1;
        ended_ = true;
        pump(50);
        char bytes[4096];
        std::string text;
        for (ssize_t n; (n = read(results_[0], bytes, sizeof bytes)) > 0;) text.append(bytes, n);
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) results.push_back(line);
        return status;
    }

    Emulator terminal;
    // What the terminal answers to the kitty keyboard protocol's query
    // (libvterm does not have the protocol).
    std::string keyboard_protocol_answer;
    std::string output;   // every byte the child wrote to the terminal
    std::string answers;  // what the emulator answered
    std::vector<std::string> results;
    termios modes_at_start{};
    pid_t pid = -1;

  private:
    [[noreturn]] void run_child(const std::function<void(const ChildSide&)>& body) {
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        dup2(slave_, 0);
        dup2(slave_, 1);
        dup2(slave_, 2);
        close(master_);
        close(slave_);
        close(results_[0]);
        close(go_[1]);
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        const ChildSide side{results_[1], go_[0]};
        try {
            body(side);
        } catch (...) {
            side.report("exception");
            _exit(1);
        }
        _exit(0);
    }

    void pump(int wait_ms) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, wait_ms) <= 0) return;
        char bytes[4096];
        for (ssize_t n; (n = read(master_, bytes, sizeof bytes)) > 0;) {
            output.append(bytes, n);
            terminal.feed(std::string_view(bytes, n));
        }
    }

    void send_answer(std::string_view bytes) {
        if (holding_) {
            held_ += bytes;
        } else {
            type(bytes);
        }
    }

    bool holding_ = false;
    std::string held_;
    int master_ = -1;
    int slave_ = -1;
    int results_[2] = {-1, -1};
    int go_[2] = {-1, -1};
    bool ended_ = false;
};

bool exited_normally(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The sample screen, then each key read reported until a q, then the end.
void show_and_report_keys_until_q(TtyTerminal& terminal, const ChildSide& side) {
    terminal.show(sample_screen(), CursorShape::Underline);
    for (Key key; key != Key::of_byte('q');) {
        key = terminal.read_key();
        side.report(describe(key));
    }
    terminal.finish(sample_screen());
}

TEST(TtyTerminalTest, RawModeLetsEveryKeyThroughAndTheEndGivesTheTerminalBack) {
    PtyChild child(TerminalSize{}, [](const ChildSide& side) {
        TtyTerminal terminal;
        const Screen screen = sample_screen();
        terminal.show(screen, CursorShape::Underline);
        for (;;) {
            const Key key = terminal.read_key();
            side.report(describe(key));
            if (key == Key::of_byte('q') || key.name == KeyName::Break) break;
        }
        terminal.finish(screen);
    });
    child.keyboard_protocol_answer = "\x1b[?0u";
    ASSERT_TRUE(child.wait_until_shown(sample_screen()));

    const termios raw = child.modes();
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL | ISTRIP | INLCR | IGNCR), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    EXPECT_EQ(raw.c_cc[VMIN], 1);

    child.type("\x03\x13\x11\x1a\x1c\x16\x0f\r\n\x7f\x08\x1b[1;5D\xc3\xa9\x1b");
    child.pump_for(std::chrono::milliseconds(150));
    child.type("xq");
    ASSERT_TRUE(exited_normally(child.wait()));

    const std::vector<std::string> expected = {
        describe(Key::of_byte(3)),    describe(Key::of_byte(0x13)),
        describe(Key::of_byte(0x11)), describe(Key::of_byte(0x1A)),
        describe(Key::of_byte(0x1C)), describe(Key::of_byte(0x16)),
        describe(Key::of_byte(0x0F)), describe(Key::of_byte(13)),
        describe(Key::of_byte(10)),   describe(Key::named(KeyName::Backspace)),
        describe(Key::of_byte(8)),    describe(Key::named(KeyName::CtrlLeft)),
        describe(Key::of_byte(0x82)), describe(Key::of_byte(27)),
        describe(Key::of_byte('x')),  describe(Key::of_byte('q')),
    };
    EXPECT_EQ(child.results, expected);
    EXPECT_TRUE(same_modes(child.modes(), child.modes_at_start));
    EXPECT_TRUE(child.terminal.cursor_visible());
    EXPECT_FALSE(child.terminal.alternate_screen());
    const std::size_t push = child.output.find("\x1b[>1u");
    const std::size_t pop = child.output.rfind("\x1b[<u");
    ASSERT_NE(push, std::string::npos);
    ASSERT_NE(pop, std::string::npos);
    EXPECT_LT(push, pop);
    // The final screen stays, with the cursor where the program left it.
    EXPECT_EQ(child.terminal.mismatch_with(sample_screen()), "");
    EXPECT_EQ(child.terminal.cursor(), (Position{1, 6}));
}

TEST(TtyTerminalTest, EndingSignalsGiveTheTerminalBack) {
    for (const int signal_number : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(signal_number);
        PtyChild child(TerminalSize{}, [](const ChildSide&) {
            TtyTerminal terminal;
            terminal.show(sample_screen(), CursorShape::Block);
            terminal.read_key();
        });
        ASSERT_TRUE(child.wait_until_shown(sample_screen()));
        kill(child.pid, signal_number);
        const int status = child.wait();
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal_number);
        EXPECT_TRUE(same_modes(child.modes(), child.modes_at_start));
        EXPECT_TRUE(child.terminal.cursor_visible());
        EXPECT_NE(child.output.rfind("\x1b[?7h"), std::string::npos);
    }
}

// An ending signal may come at any point of a switch between the saved
// modes and raw mode, in either direction; the terminal gets its saved
// modes back wherever it lands. The child switches back and forth (as the
// hand-off does) until the signal comes after a different wait each run.
TEST(TtyTerminalTest, AnEndingSignalDuringASwitchOfModesGivesTheTerminalBack) {
    for (int run = 0; run < 60; ++run) {
        SCOPED_TRACE(run);
        PtyChild child(TerminalSize{}, [](const ChildSide& side) {
            terminal::tty_signals::Settings settings;
            tcgetattr(0, &settings.input_saved);
            settings.input_fd = 0;
            settings.input_raw = settings.input_saved;
            settings.input_raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
            settings.write_fd = 1;
            terminal::tty_signals::fill_resets(settings, vt::TerminalDescription::xterm());
            terminal::tty_signals::arm(settings);
            side.report("armed");
            for (;;) {
                terminal::tty_signals::enter_raw();
                terminal::tty_signals::take(vt::Taken::Autowrap);
                terminal::tty_signals::hand_over();
            }
        });
        ASSERT_EQ(child.next_result(), "armed");
        child.pump_for(std::chrono::milliseconds(run % 7));
        kill(child.pid, run % 2 == 0 ? SIGTERM : SIGHUP);
        const int status = child.wait();
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_TRUE(same_modes(child.modes(), child.modes_at_start));
    }
}

// A wait for keys that fails for good (here: poll() refused, as more
// descriptors are asked for than the process may have) ends the input
// like the end of a redirected input, instead of being tried again.
TEST(TtyTerminalTest, AWaitForKeysThatFailsForGoodEndsTheInput) {
    PtyChild child(TerminalSize{}, [](const ChildSide& side) {
        TtyTerminal terminal;
        terminal.show(sample_screen(), CursorShape::Underline);
        // The terminal has answered its query (an input that cannot be
        // read any more is not waited on for the answer).
        side.wait_for_go();
        rlimit descriptors{};
        getrlimit(RLIMIT_NOFILE, &descriptors);
        const rlimit one_descriptor{1, descriptors.rlim_max};
        setrlimit(RLIMIT_NOFILE, &one_descriptor);
        const Key key = terminal.read_key();
        // Back to what it was, for the end (and a sanitizer's report).
        setrlimit(RLIMIT_NOFILE, &descriptors);
        side.report(describe(key));
        terminal.finish(sample_screen());
    });
    ASSERT_TRUE(child.wait_until_shown(sample_screen()));
    ASSERT_TRUE(child.pump_until([&] { return child.answers.ends_with("c"); }));
    child.go();
    EXPECT_EQ(child.next_result(), describe(Key::named(KeyName::Break)));
    ASSERT_TRUE(exited_normally(child.wait()));
    EXPECT_TRUE(same_modes(child.modes(), child.modes_at_start));
}

// SIGINT is Ctrl+Break: seen once, by the step check or as the next key,
// before keys typed ahead of it.
TEST(TtyTerminalTest, SigintIsCtrlBreak) {
    PtyChild child(TerminalSize{}, [](const ChildSide& side) {
        TtyTerminal terminal;
        terminal.show(sample_screen(), CursorShape::Hidden);
        side.wait_for_go();
        side.report(terminal.take_break_signal() ? "break" : "none");
        side.report(terminal.take_break_signal() ? "break" : "none");
        side.wait_for_go();
        side.report(describe(terminal.read_key()));
        side.report(describe(terminal.read_key()));
        terminal.finish(sample_screen());
    });
    ASSERT_TRUE(child.wait_until_shown(sample_screen()));
    kill(child.pid, SIGINT);
    child.go();
    EXPECT_EQ(child.next_result(), "break");
    EXPECT_EQ(child.next_result(), "none");
    // Sent only now: a second SIGINT still pending would merge with the
    // first.
    child.type("a");
    kill(child.pid, SIGINT);
    child.go();
    ASSERT_TRUE(exited_normally(child.wait()));
    const std::vector<std::string> expected = {describe(Key::named(KeyName::Break)),
                                               describe(Key::of_byte('a'))};
    EXPECT_EQ(child.results, expected);
}

// The kitty keyboard flags are pushed (and popped at the end) only for a
// terminal that answers the protocol's query; others get neither.
TEST(TtyTerminalTest, KeyboardFlagsOnlyForATerminalThatAnswersTheirQuery) {
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers);
        PtyChild child(TerminalSize{}, [](const ChildSide&) {
            TtyTerminal terminal;
            terminal.show(sample_screen(), CursorShape::Underline);
            while (terminal.read_key() != Key::of_byte('q')) {
            }
            terminal.finish(sample_screen());
        });
        if (answers) child.keyboard_protocol_answer = "\x1b[?0u";
        ASSERT_TRUE(child.wait_until_shown(sample_screen()));
        child.type("q");
        ASSERT_TRUE(exited_normally(child.wait()));
        EXPECT_NE(child.output.find("\x1b[?u"), std::string::npos);
        EXPECT_EQ(child.output.find("\x1b[>1u") != std::string::npos, answers);
        EXPECT_EQ(child.output.find("\x1b[<u") != std::string::npos, answers);
    }
}

// Nothing waits for the terminal's answers: the whole first frame goes out
// before the keyboard protocol's query, and a terminal that never answers
// gets it all the same.
TEST(TtyTerminalTest, TheFirstScreenGoesOutWithoutWaitingForAnAnswer) {
    PtyChild child(TerminalSize{}, [](const ChildSide&) {
        TtyTerminal terminal;
        terminal.show(sample_screen(), CursorShape::Underline);
        while (terminal.read_key() != Key::of_byte('q')) {
        }
        terminal.finish(sample_screen());
    });
    child.hold_answers();
    child.keyboard_protocol_answer = "\x1b[?0u";
    ASSERT_TRUE(child.wait_until_shown(sample_screen()));
    const std::size_t query = child.output.find("\x1b[?u\x1b[c");
    ASSERT_NE(query, std::string::npos);
    // The query goes first: the frame after it sets the cursor and the
    // colours, whatever a terminal makes of the query.
    Emulator after_the_query(TerminalSize{});
    after_the_query.feed(std::string_view(child.output).substr(query + 7));
    EXPECT_EQ(after_the_query.mismatch_with(sample_screen()), "");
    EXPECT_EQ(after_the_query.cursor(), sample_screen().cursor);

    child.type("q");
    ASSERT_TRUE(exited_normally(child.wait()));
    EXPECT_EQ(child.output.find("\x1b[>1u"), std::string::npos);
    EXPECT_EQ(child.output.find("\x1b[<u"), std::string::npos);
    EXPECT_TRUE(same_modes(child.modes(), child.modes_at_start));
}

// An answer that comes late (after keys, which come in the legacy
// encoding meanwhile) still pushes the kitty flags, at once, and every way
// out pops them.
TEST(TtyTerminalTest, ALateKeyboardProtocolAnswerStillPushesTheFlagsAndTheEndPopsThem) {
    for (const bool by_signal : {false, true}) {
        SCOPED_TRACE(by_signal ? "ended by SIGTERM" : "finished");
        PtyChild child(TerminalSize{}, [](const ChildSide& side) {
            TtyTerminal terminal;
            show_and_report_keys_until_q(terminal, side);
        });
        child.hold_answers();
        child.keyboard_protocol_answer = "\x1b[?0u";
        ASSERT_TRUE(child.wait_until_shown(sample_screen()));
        child.type("a\x1b[D");
        EXPECT_EQ(child.next_result(), describe(Key::of_byte('a')));
        EXPECT_EQ(child.next_result(), describe(Key::named(KeyName::Left)));
        EXPECT_EQ(child.output.find("\x1b[>1u"), std::string::npos);

        child.release_answers();
        ASSERT_TRUE(
            child.pump_until([&] { return child.output.find("\x1b[>1u") != std::string::npos; }));
        const std::size_t push = child.output.find("\x1b[>1u");
        int status = 0;
        if (by_signal) {
            kill(child.pid, SIGTERM);
            status = child.wait();
            ASSERT_TRUE(WIFSIGNALED(status));
        } else {
            child.type("\x1b[113u");  // q, as the protocol sends it
            status = child.wait();
            ASSERT_TRUE(exited_normally(status));
        }
        EXPECT_NE(child.output.find("\x1b[<u", push), std::string::npos);
        EXPECT_TRUE(same_modes(child.modes(), child.modes_at_start));
    }
}

// An ending signal while nobody reads the terminal (its output queue full,
// the program blocked writing to it) still ends the program, with the
// terminal's modes back; the write of the restore string does not wait.
// The state letter of a process in /proc (S sleeping, T stopped, ...).
char process_state(pid_t pid) {
    std::ifstream stat_file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(stat_file)), {});
    const std::size_t name_end = stat.rfind(')');
    return name_end != std::string::npos && name_end + 2 < stat.size() ? stat[name_end + 2] : '?';
}

bool reaches_state(pid_t pid, char state, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (process_state(pid) != state && std::chrono::steady_clock::now() < deadline) usleep(1000);
    return process_state(pid) == state;
}

// A child that draws until nobody reads its output any more, then sleeps
// in a write that waits for room.
void draw_until_stalled(const ChildSide& side) {
    TtyTerminal terminal;
    Screen screens[2] = {sample_screen(), sample_screen()};
    for (int row = 1; row <= console::kRows; ++row)
        put_text(screens[1], row, 1, std::string(console::kColumns, 'x'), 14);
    side.report("filling");
    for (int n = 0;; n = 1 - n) terminal.show(screens[n], CursorShape::Underline);
}

// `body` in a job of its own, the terminal's foreground one, under the
// child, which leads the session as a shell does: a stop from outside then
// stops it (the kernel stops no orphaned process group, as the session
// leader's own is). The job reports its process id first; the child ends
// as the job does.
std::function<void(const ChildSide&)> as_a_job(std::function<void(const ChildSide&)> body) {
    return [body](const ChildSide& side) {
        int ready[2];
        if (pipe(ready) != 0) std::abort();
        const pid_t job = fork();
        if (job == 0) {
            setpgid(0, 0);
            close(ready[1]);
            char byte;
            while (read(ready[0], &byte, 1) < 0 && errno == EINTR) {
            }
            body(side);
            _exit(0);
        }
        setpgid(job, job);
        signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(0, job);
        close(ready[1]);
        side.report(std::to_string(job));
        int status = 0;
        while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFSIGNALED(status)) {
            signal(WTERMSIG(status), SIG_DFL);
            raise(WTERMSIG(status));
        }
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    };
}

TEST(TtyTerminalTest, AnEndingSignalEndsTheProgramWhileItsOutputIsStalled) {
    PtyChild child(TerminalSize{}, draw_until_stalled);
    ASSERT_EQ(child.next_result(), "filling");
    ASSERT_TRUE(reaches_state(child.pid, 'S', std::chrono::seconds(10)));
    kill(child.pid, SIGTERM);
    const int status = child.wait_without_reading(std::chrono::seconds(2));
    ASSERT_NE(status, -1) << "still running";
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_TRUE(same_modes(child.modes(), child.modes_at_start));
    // The terminal's open description is shared with the shell: it is left
    // blocking, as it was.
    EXPECT_EQ(child.file_status_flags() & O_NONBLOCK, 0);
}

// A stop from outside while nobody reads: the program stops at once with
// the terminal's modes given back, takes raw mode back when continued
// (still without waiting for room), and an ending signal still ends it.
TEST(TtyTerminalTest, AStopAndContinueWhileTheOutputIsStalledNeverBlock) {
    PtyChild child(TerminalSize{}, as_a_job(draw_until_stalled));
    const pid_t job = std::stoi(child.next_result());
    ASSERT_EQ(child.next_result(), "filling");
    ASSERT_TRUE(reaches_state(job, 'S', std::chrono::seconds(10)));
    kill(job, SIGTSTP);
    ASSERT_TRUE(reaches_state(job, 'T', std::chrono::seconds(2))) << "never stopped";
    EXPECT_TRUE(same_modes(child.modes(), child.modes_at_start));
    kill(job, SIGCONT);
    ASSERT_TRUE(reaches_state(job, 'S', std::chrono::seconds(2)));
    EXPECT_FALSE(same_modes(child.modes(), child.modes_at_start)) << "raw mode not taken back";
    kill(job, SIGTERM);
    const int status = child.wait_without_reading(std::chrono::seconds(2));
    ASSERT_NE(status, -1) << "still running";
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_TRUE(same_modes(child.modes(), child.modes_at_start));
    EXPECT_EQ(child.file_status_flags() & O_NONBLOCK, 0);
}

// Keys typed before the modes were set went through the terminal's cooked
// modes, which made each Enter a line feed; they are Enter still. A line
// feed typed once the modes are set is Ctrl+J, as ever.
TEST(TtyTerminalTest, TypeAheadFromBeforeTheModesKeepsItsEnter) {
    PtyChild child(TerminalSize{}, [](const ChildSide& side) {
        side.wait_for_go();
        TtyTerminal terminal;
        side.report("raw");
        show_and_report_keys_until_q(terminal, side);
    });
    child.type("A\rBob\r");
    // The terminal driver has taken them in its cooked modes.
    ASSERT_TRUE(child.pump_until([&] { return child.output.find("Bob") != std::string::npos; }));
    child.go();
    EXPECT_EQ(child.next_result(), "raw");
    child.pump_for(std::chrono::milliseconds(20));
    child.type("\nq");
    ASSERT_TRUE(exited_normally(child.wait()));
    const std::vector<std::string> expected = {
        describe(Key::of_byte('A')), describe(Key::of_byte(13)),  describe(Key::of_byte('B')),
        describe(Key::of_byte('o')), describe(Key::of_byte('b')), describe(Key::of_byte(13)),
        describe(Key::of_byte(10)),  describe(Key::of_byte('q')),
    };
    EXPECT_EQ(child.results, expected);
}

// Below 80 x 24 the terminal says what it needs instead of showing a cut
// screen; keys typed meanwhile wait, and once it is large enough the
// screen is back as it stands and the keys arrive.
TEST(TtyTerminalTest, ATerminalTooSmallSaysSoUntilItIsLargeEnough) {
    PtyChild child(TerminalSize{}, [](const ChildSide& side) {
        TtyTerminal terminal;
        show_and_report_keys_until_q(terminal, side);
    });
    ASSERT_TRUE(child.wait_until_shown(sample_screen()));
    child.resize(TerminalSize{20, 60});
    ASSERT_TRUE(child.pump_until([&] {
        return child.terminal.row_text(1).starts_with(
            "Tonequil needs 80 x 24; this terminal is 60 x 20");
    })) << child.terminal.row_text(1);
    child.type("ab");
    child.pump_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(child.terminal.row_text(1).starts_with("Tonequil needs 80 x 24"));
    child.resize(TerminalSize{25, 80});
    EXPECT_TRUE(child.wait_until_shown(sample_screen()))
        << child.terminal.mismatch_with(sample_screen());
    EXPECT_EQ(child.next_result(), describe(Key::of_byte('a')));
    EXPECT_EQ(child.next_result(), describe(Key::of_byte('b')));
    child.type("q");
    EXPECT_TRUE(exited_normally(child.wait()));
}

// Ctrl+C and Ctrl+Break stop the program at the notice too: each comes as
// Ctrl+Break (the keys typed before it are dropped). Reports, which need a
// key to go away, are not waited on there: no user can read them.
TEST(TtyTerminalTest, TheStopKeysAtTheTooSmallNoticeAreCtrlBreak) {
    for (const std::string_view stop : {"\x03", "\x1b[57362;5u"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(stop)));
        PtyChild child(TerminalSize{}, [](const ChildSide& side) {
            TtyTerminal terminal;
            terminal.show(sample_screen(), CursorShape::Underline);
            side.report(terminal.is_interactive() ? "interactive" : "no reader");
            const Key key = terminal.read_key();
            side.report(describe(key));
            side.report(terminal.is_interactive() ? "interactive" : "no reader");
            terminal.finish(sample_screen());
        });
        ASSERT_EQ(child.next_result(), "interactive");
        child.resize(TerminalSize{20, 60});
        ASSERT_TRUE(child.pump_until(
            [&] { return child.terminal.row_text(1).starts_with("Tonequil needs 80 x 24"); }));
        child.type("ab");
        child.type(stop);
        EXPECT_EQ(child.next_result(), describe(Key::named(KeyName::Break)));
        EXPECT_EQ(child.next_result(), "no reader");
        EXPECT_TRUE(exited_normally(child.wait()));
        EXPECT_TRUE(same_modes(child.modes(), child.modes_at_start));
    }
}

// While the terminal is handed over, Ctrl+C, Ctrl+\\ and Ctrl+Z belong to
// the program it was handed to (here a process that only waits): the
// terminal signals the whole process group, and the program neither ends
// nor stops nor counts a Ctrl+Break, and continues the group again; once
// it is back, SIGINT is Ctrl+Break again.
TEST(TtyTerminalTest, TheInterruptKeysBelongToTheProgramHandedTo) {
    PtyChild child(TerminalSize{}, as_a_job([](const ChildSide& side) {
                       TtyTerminal terminal;
                       terminal.show(sample_screen(), CursorShape::Underline);
                       terminal.suspend(sample_screen());
                       const pid_t handed_to = fork();
                       if (handed_to == 0) {
                           // As the interpreter starts it: a stop stops it.
                           signal(SIGTSTP, SIG_DFL);
                           signal(SIGINT, SIG_IGN);
                           signal(SIGQUIT, SIG_IGN);
                           for (;;) pause();
                       }
                       side.report(std::to_string(handed_to));
                       side.wait_for_go();
                       kill(handed_to, SIGKILL);
                       waitpid(handed_to, nullptr, 0);
                       terminal.resume(sample_screen());
                       side.report(terminal.take_break_signal() ? "break" : "none");
                       side.wait_for_go();
                       side.report(describe(terminal.read_key()));
                       terminal.finish(sample_screen());
                   }));
    const pid_t job = std::stoi(child.next_result());
    const pid_t handed_to = std::stoi(child.next_result());
    kill(-job, SIGINT);
    kill(-job, SIGQUIT);
    kill(-job, SIGTSTP);
    EXPECT_FALSE(reaches_state(job, 'T', std::chrono::milliseconds(200)));
    EXPECT_TRUE(reaches_state(handed_to, 'S', std::chrono::seconds(2)));
    usleep(100 * 1000);
    EXPECT_EQ(process_state(handed_to), 'S') << "the program handed to stays stopped";
    child.go();
    EXPECT_EQ(child.next_result(), "none");
    kill(job, SIGINT);
    child.go();
    EXPECT_EQ(child.next_result(), describe(Key::named(KeyName::Break)));
    ASSERT_TRUE(exited_normally(child.wait()));
}

// The hand-off: cooked mode while another program writes, then raw mode
// again with the cursor where the terminal reports it, and a key typed
// meanwhile kept. The other program leaves colours of its own set, which
// the end gives back although nothing was drawn in them.
TEST(TtyTerminalTest, ResumeTakesTheReportedCursorAndKeepsKeysTypedMeanwhile) {
    PtyChild child(TerminalSize{}, [](const ChildSide& side) {
        TtyTerminal terminal;
        const Screen screen = sample_screen();
        terminal.show(screen, CursorShape::Hidden);
        terminal.suspend(screen);
        termios modes{};
        tcgetattr(0, &modes);
        side.report((modes.c_lflag & ICANON) && (modes.c_lflag & ECHO) ? "cooked" : "raw");
        const std::string_view other = "\r\nanother program\r\n\x1b[36;41m";
        (void)!write(1, other.data(), other.size());
        side.wait_for_go();
        terminal.resume(screen);
        side.report(describe(terminal.read_key()));
        // The answer is read whenever it comes; before the end it is
        // waited for.
        const std::optional<Position> cursor =
            terminal.take_cursor_report(console::Terminal::ReportWait::BeforeEnd);
        side.report(cursor ? std::to_string(cursor->row) + ";" + std::to_string(cursor->column)
                           : "none");
        terminal.finish(screen);
    });
    child.keyboard_protocol_answer = "\x1b[?0u";
    ASSERT_TRUE(
        child.pump_until([&] { return child.terminal.row_text(2).starts_with("another"); }));
    EXPECT_TRUE(child.terminal.cursor_visible());  // shown while the other program runs
    child.type("z");
    child.go();
    ASSERT_TRUE(exited_normally(child.wait()));

    // The emulator's own answer to the query says where the cursor was.
    const std::size_t report = child.answers.rfind("\x1b[", child.answers.rfind('R'));
    ASSERT_NE(report, std::string::npos);
    const std::string position =
        child.answers.substr(report + 2, child.answers.find('R', report) - report - 2);
    const std::vector<std::string> expected = {"cooked", describe(Key::of_byte('z')), position};
    EXPECT_EQ(child.results, expected);
    // Taken back: the program's modes again, the cursor hidden, and no
    // repaint over what the other program wrote.
    const std::size_t other = child.output.find("another program");
    EXPECT_NE(child.output.find("\x1b[>1u", other), std::string::npos);
    const std::size_t query = child.output.find("\x1b[6n\x1b[c", other);
    ASSERT_NE(query, std::string::npos);
    const std::string after_query = child.output.substr(query);
    EXPECT_NE(after_query.find("\x1b[?7l"), std::string::npos);
    EXPECT_NE(after_query.find("\x1b[1;24r"), std::string::npos);
    EXPECT_NE(after_query.find("\x1b[?25l"), std::string::npos);
    EXPECT_EQ(after_query.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(child.terminal.row_text(2).substr(0, 15), "another program");
    // Below the other program's line; whether the "z" was echoed first
    // depends on when the terminal driver took it.
    EXPECT_TRUE(position == "3;1" || position == "3;2") << position;
    EXPECT_TRUE(child.terminal.pen_is_default());
}

TEST(TtyTerminalTest, ResizeRepaintsTheWholeScreen) {
    PtyChild child(TerminalSize{}, [](const ChildSide&) {
        TtyTerminal terminal;
        const Screen screen = sample_screen();
        terminal.show(screen, CursorShape::Underline);
        while (terminal.read_key() != Key::of_byte('q')) {
        }
        terminal.finish(screen);
    });
    ASSERT_TRUE(child.wait_until_shown(sample_screen()));
    // The terminal loses what it showed as it changes size.
    child.terminal.feed("\x1b[1;1HXXXXXXXX\x1b[20;50HYYYY");
    child.resize(TerminalSize{30, 100});
    EXPECT_TRUE(child.wait_until_shown(sample_screen()))
        << child.terminal.mismatch_with(sample_screen());
    child.type("q");
    EXPECT_TRUE(exited_normally(child.wait()));
}

TEST(TtyTerminalTest, RedirectedOutputGetsOnlyTheFinalScreenAsText) {
    char path[] = "/tmp/tonequil_output_XXXXXX";
    const int file = mkstemp(path);
    ASSERT_GE(file, 0);
    close(file);
    PtyChild child(TerminalSize{}, [&path](const ChildSide& side) {
        const int out = open(path, O_WRONLY | O_TRUNC);
        dup2(out, 1);
        close(out);
        TtyTerminal terminal;
        side.report(terminal.is_interactive() ? "interactive" : "redirected");
        Screen screen = sample_screen();
        terminal.show(screen, CursorShape::Underline);
        terminal.beep();
        put_text(screen, 3, 1, "x   ", 7);
        terminal.finish(screen);
        terminal.finish(screen);
    });
    ASSERT_TRUE(exited_normally(child.wait()));
    std::ifstream file_text(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file_text), {}};
    unlink(path);

    std::string expected = "ready \xe2\x98\xba\n\nx\n";
    for (int row = 4; row <= 19; ++row) expected += "\n";
    expected += std::string(49, ' ') + "row twenty\n";
    for (int row = 21; row <= 24; ++row) expected += "\n";
    expected += std::string(70, ' ') + "row 25 end\n";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(child.output, "");  // nothing reached the terminal
    EXPECT_EQ(child.results, std::vector<std::string>{"redirected"});
}

TEST(TtyTerminalTest, RedirectedInputIsReadAsBytesAndItsEndIsCtrlBreak) {
    PtyChild child(TerminalSize{}, [](const ChildSide& side) {
        int keys[2];
        if (pipe(keys) != 0) _exit(2);
        const std::string_view typed = "ab\x1b[A\x1b";
        (void)!write(keys[1], typed.data(), typed.size());
        close(keys[1]);
        dup2(keys[0], 0);
        close(keys[0]);
        TtyTerminal terminal;
        side.report(terminal.is_interactive() ? "interactive" : "redirected");
        termios modes{};
        tcgetattr(1, &modes);
        side.report((modes.c_oflag & OPOST) == 0 && (modes.c_lflag & ISIG) ? "output raw"
                                                                           : "modes wrong");
        terminal.show(sample_screen(), CursorShape::Hidden);
        for (int n = 0; n < 6; ++n) side.report(describe(terminal.read_key()));
        terminal.finish(sample_screen());
    });
    ASSERT_TRUE(exited_normally(child.wait()));
    const std::vector<std::string> expected = {
        "redirected",
        "output raw",
        describe(Key::of_byte('a')),
        describe(Key::of_byte('b')),
        describe(Key::named(KeyName::Up)),
        describe(Key::of_byte(27)),
        describe(Key::named(KeyName::Break)),
        describe(Key::named(KeyName::Break)),
    };
    EXPECT_EQ(child.results, expected);
    EXPECT_EQ(child.terminal.mismatch_with(sample_screen()), "");
    EXPECT_TRUE(same_modes(child.modes(), child.modes_at_start));
    EXPECT_EQ(child.output.find("\x1b[>1u"), std::string::npos);  // the keyboard is not read
}

}  // namespace
