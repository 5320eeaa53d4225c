// How long the program takes from exec to its first complete screen on a
// terminal that answers its queries and on one that never does (a serial
// line, some emulators): nothing the first screen needs waits for an
// answer, so the two should be about the same.
//
// Each run starts the built program in an 80 x 25 pseudo-terminal, in a
// directory with a demo configuration and a few entries, and feeds its
// output to libvterm, which answers the program's queries (device
// attributes, cursor position) in the answering runs and says nothing in
// the silent ones. A run's time is from just before the fork to the read
// after which the emulator shows the whole main screen at the command
// prompt, as a warm-up run has shown it once the terminal went quiet. The
// two kinds alternate, and with them (when ncursesw was found) runs of a
// small curses program that draws a like screen from the same files, the
// yardstick; the minimum and median of each are printed, and the ratios
// of the medians.
//
// A program run on demand (make bench): it prints figures and asserts
// nothing; it fails only when it cannot run. Another build of the program
// may be named as the one argument, to compare.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench_run.hpp"
#include "support/vterm_screen.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::CursorPosition;
using testing_support::VtermScreen;

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr int kRunsOfEach = 40;
// The warm-up's screen is complete once the terminal has been quiet this long.
constexpr int kQuietMilliseconds = 300;
constexpr auto kRunLimit = std::chrono::seconds(5);

struct Failure {
    std::string what;
};

struct Shown {
    std::vector<std::string> rows;
    CursorPosition cursor;
    bool cursor_visible = false;
    friend bool operator==(const Shown&, const Shown&) = default;
};

Shown shown(const VtermScreen& terminal) {
    Shown s;
    for (int row = 1; row <= kRows; ++row) s.rows.push_back(terminal.row_text(row));
    s.cursor = terminal.cursor();
    s.cursor_visible = terminal.cursor_visible();
    return s;
}

// One run of the program. Without `complete`, reads until the terminal is
// quiet and returns what it showed; with it, until it shows that, and
// returns it. `elapsed` gets the time from the fork to that read.
Shown run(const char* program, const std::filesystem::path& directory, bool answers,
          const Shown* complete, Clock::duration& elapsed) {
    winsize size{};
    size.ws_row = kRows;
    size.ws_col = kColumns;
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) throw Failure{"openpty"};
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    VtermScreen terminal(kRows, kColumns);
    terminal.on_answer = [&](std::string_view answer) {
        if (answers) bench::write_all(master, answer);
    };

    const std::string home = (directory / "home").string();
    const std::string home_entry = "HOME=" + home;
    const char* argv[] = {program, nullptr};
    const char* envp[] = {"PATH=/usr/bin:/bin", "TERM=xterm-256color", "LANG=C.UTF-8",
                          home_entry.c_str(), nullptr};
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) throw Failure{"fork"};
    if (pid == 0) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        if (slave > 2) close(slave);
        if (chdir(directory.c_str()) != 0) _exit(126);
        execve(program, const_cast<char**>(argv), const_cast<char**>(envp));
        _exit(127);
    }
    close(slave);

    Shown now;
    const Clock::time_point limit = start + kRunLimit;
    char buffer[8192];
    for (;;) {
        const int wait_ms = complete != nullptr ? 100 : kQuietMilliseconds;
        pollfd p{master, POLLIN, 0};
        const int ready = poll(&p, 1, wait_ms);
        if (ready <= 0 && complete == nullptr) break;  // quiet: the warm-up is done
        if (Clock::now() > limit) throw Failure{"no complete first screen in time"};
        if (ready <= 0) continue;
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) throw Failure{"the program ended before its first screen"};
        const Clock::time_point read_at = Clock::now();
        terminal.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        now = shown(terminal);
        elapsed = read_at - start;
        if (complete != nullptr && now == *complete) break;
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(master);
    return now;
}

double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Figures {
    double min = 0;
    double median = 0;
};

Figures figures(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    return Figures{times.front(),
                   n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2};
}

// The screen a program shows once the terminal has gone quiet, which its
// timed runs wait for.
Shown warm_up(const char* program, const std::filesystem::path& directory) {
    Clock::duration elapsed{};
    const Shown complete = run(program, directory, true, nullptr, elapsed);
    if (complete.rows[21].find("Tonequil Command:") == std::string::npos)
        throw Failure{std::string(program) + ": the warm-up did not reach the command prompt"};
    return complete;
}

double timed_run(const char* program, const std::filesystem::path& directory, bool answers,
                 const Shown& complete) {
    Clock::duration elapsed{};
    run(program, directory, answers, &complete, elapsed);
    return milliseconds(elapsed);
}

}  // namespace

int main(int argc, char** argv) {
    const char* program = argc > 1 ? argv[1] : TONEQUIL_BINARY;
#ifdef TONEQUIL_CURSES_PEER
    const char* peer = TONEQUIL_CURSES_PEER;
#else
    const char* peer = nullptr;
#endif
    char pattern[] = "/tmp/tonequil-first-screen-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return EXIT_FAILURE;
    }
    const std::filesystem::path directory = pattern;
    try {
        std::filesystem::create_directory(directory / "home");
        if (!bench::write_run_directory(directory)) throw Failure{"cannot write the run directory"};
        const Shown complete = warm_up(program, directory);
        const std::optional<Shown> peer_complete =
            peer != nullptr ? std::optional(warm_up(peer, directory)) : std::nullopt;

        std::vector<double> answering;
        std::vector<double> silent;
        std::vector<double> peer_answering;
        for (int i = 0; i < kRunsOfEach; ++i) {
            answering.push_back(timed_run(program, directory, true, complete));
            silent.push_back(timed_run(program, directory, false, complete));
            if (peer_complete)
                peer_answering.push_back(timed_run(peer, directory, true, *peer_complete));
        }
        const Figures a = figures(answering);
        const Figures s = figures(silent);
        std::printf("exec to the first complete screen, %d runs of each (ms)\n", kRunsOfEach);
        std::printf("%-32s %8s %8s\n", "program, terminal", "min", "median");
        std::printf("%-32s %8.2f %8.2f\n", "tonequil, answering", a.min, a.median);
        std::printf("%-32s %8.2f %8.2f\n", "tonequil, never answering", s.min, s.median);
        if (peer_complete) {
            const Figures p = figures(peer_answering);
            std::printf("%-32s %8.2f %8.2f\n", "curses yardstick, answering", p.min, p.median);
            std::printf("tonequil / yardstick, answering medians: %.2f\n", a.median / p.median);
        }
        std::printf("silent / answering, medians: %.2f\n", s.median / a.median);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "first_screen_bench: %s\n", failure.what.c_str());
        std::filesystem::remove_all(directory);
        return EXIT_FAILURE;
    }
    std::filesystem::remove_all(directory);
    return EXIT_SUCCESS;
}
