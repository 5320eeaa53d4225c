// How many bytes the program sends to its terminal, against what ncurses
// sends for the same screens, for several terminal descriptions (TERM) and
// locales, and how much CPU it uses while it waits.
//
// For each TERM and locale the built program runs in an 80 x 25
// pseudo-terminal in a directory of its own, with a demo configuration and
// a few entries; its output feeds libvterm, which answers its queries as a
// terminal would. Measured:
//   1. the first full main screen, up to the command prompt;
//   2. the echo of one character typed at the command prompt;
//   3. one "Redo from start" (an answer with a comma), which scrolls rows 1
//      to 24;
//   4. the Help screen and back to the main screen;
//   5. the exit, from the Enter after "q";
// and, at the prompt, the CPU time (user + system ticks) the program uses
// in about a second of waiting, which should be none.
//
// ncurses then draws the very screens the program drew (taken from the
// emulator after each step: glyphs and colours, the box glyphs through its
// line-drawing characters) on a pseudo-terminal of the same size, with the
// same TERM and locale, scrolling where the program scrolled, and its
// bytes are counted too.
//
// A step's output ends when the terminal has been quiet for a short while.
// This is a program run on demand (make bench): it prints figures and
// asserts nothing; it fails only when it cannot run.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include "support/vterm_screen.hpp"

namespace {

using testing_support::CursorPosition;
using testing_support::Layer;
using testing_support::VtermScreen;

constexpr int kRows = 25;
constexpr int kColumns = 80;
// A step's output is complete once the terminal has said nothing this long.
constexpr int kQuietMilliseconds = 200;
constexpr int kStartLimitMilliseconds = 5000;

struct Failure {
    std::string what;
};

// A child process on the slave side of a fresh 80 x 25 pty, whose output
// is read from the master side and counted.
class PtyChild {
  public:
    // Runs `body` in the child, in `directory`, as a session leader with
    // the pty as its controlling terminal.
    template <typename Body>
    PtyChild(const std::filesystem::path& directory, Body body) {
        winsize size{};
        size.ws_row = kRows;
        size.ws_col = kColumns;
        int slave = -1;
        if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) throw Failure{"openpty"};
        fcntl(master_, F_SETFD, FD_CLOEXEC);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        pid_ = fork();
        if (pid_ < 0) throw Failure{"fork"};
        if (pid_ == 0) {
            setsid();
            ioctl(slave, TIOCSCTTY, 0);
            dup2(slave, 0);
            dup2(slave, 1);
            dup2(slave, 2);
            if (slave > 2) close(slave);
            if (chdir(directory.c_str()) != 0) _exit(126);
            body();
            _exit(127);
        }
        close(slave);
    }
    ~PtyChild() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }
    PtyChild(const PtyChild&) = delete;
    PtyChild& operator=(const PtyChild&) = delete;

    pid_t pid() const { return pid_; }

    void send(std::string_view bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                pollfd room{master_, POLLOUT, 0};
                poll(&room, 1, 10);
            } else {
                throw Failure{"write to the pty"};
            }
        }
    }

    // Reads whatever comes until the terminal has been quiet for
    // `quiet_ms`; each piece goes to `take`. Returns the bytes read.
    template <typename Take>
    std::size_t read_until_quiet(int quiet_ms, Take take) {
        std::size_t total = 0;
        char buffer[8192];
        for (pollfd p{master_, POLLIN, 0}; poll(&p, 1, quiet_ms) > 0;) {
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;  // the child has gone
            total += static_cast<std::size_t>(n);
            take(std::string_view(buffer, static_cast<std::size_t>(n)));
        }
        return total;
    }

    int wait_for_end() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

  private:
    int master_ = -1;
    pid_t pid_ = -1;
};

// A cell as drawn: the glyph and the colours as terminal palette indexes
// (below 0: the terminal's default, or a colour outside the 16).
struct DrawnCell {
    wchar_t glyph = L' ';
    int foreground = -1;
    int background = -1;
};
struct DrawnScreen {
    std::vector<std::vector<DrawnCell>> cells;
    CursorPosition cursor;
    bool scrolled = false;  // rows 1 to 24 scrolled by one row to get here
};

DrawnScreen drawn_screen(const VtermScreen& terminal) {
    DrawnScreen screen;
    screen.cells.assign(kRows, std::vector<DrawnCell>(kColumns));
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const VTermScreenCell c = terminal.cell(row + 1, column + 1);
            DrawnCell& d =
                screen.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            d.glyph = static_cast<wchar_t>(terminal.glyph(row + 1, column + 1));
            d.foreground = terminal.palette_index(c.fg, Layer::Foreground);
            d.background = terminal.palette_index(c.bg, Layer::Background);
        }
    }
    screen.cursor = terminal.cursor();
    return screen;
}

std::uint64_t cpu_ticks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos) throw Failure{"cannot read /proc/PID/stat"};
    // After the name: state is field 3; utime and stime are fields 14, 15.
    std::vector<std::string> fields;
    std::size_t at = name_end + 2;
    while (at < stat.size() && fields.size() < 13) {
        const std::size_t end = stat.find(' ', at);
        fields.push_back(stat.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    if (fields.size() < 13) throw Failure{"short /proc/PID/stat"};
    return std::stoull(fields[11]) + std::stoull(fields[12]);
}

struct Figures {
    std::size_t first_screen = 0;
    std::size_t echo = 0;
    std::size_t redo = 0;
    std::size_t help = 0;
    std::size_t exit = 0;
    long idle_ticks = -1;
};

struct Setting {
    const char* term;
    const char* locale;
    bool utf8;
};

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The screens the program showed after each step, for ncurses to draw.
struct Steps {
    DrawnScreen first, echo, comma, redo, help, back, quit_typed, end;
};

// The program's own figures; `steps` gets the screens it showed.
Figures measure_tonequil(const std::filesystem::path& directory, const Setting& setting,
                         Steps& steps) {
    write_file(directory / "TONEQUIL.CFG", "5550100\r\nCOM1\r\n");
    write_file(directory / "DIALDIR.DIR",
               "\"Ann Baker\" \"555-0134\" \"Default\"\r\n"
               "\"Bob Carter\" \"555-0178\" \"Four\"\r\n"
               "\"Carla Diaz\" \"555-0112\" \"Ten\"\r\n"
               "\"Dan Evans\" \"555-0190\" \"Seven\"\r\n");
    const std::string term = std::string("TERM=") + setting.term;
    const std::string locale = std::string("LC_ALL=") + setting.locale;
    PtyChild child(directory, [&] {
        const char* argv[] = {TONEQUIL_BINARY, nullptr};
        const char* envp[] = {"PATH=/usr/bin:/bin", term.c_str(), locale.c_str(), nullptr};
        execve(TONEQUIL_BINARY, const_cast<char**>(argv), const_cast<char**>(envp));
    });
    // The emulated terminal the program draws on, which answers its queries.
    VtermScreen terminal(kRows, kColumns, setting.utf8);
    terminal.on_answer = [&](std::string_view answer) { child.send(answer); };
    Figures figures;
    const auto feed = [&](std::string_view bytes) { terminal.feed(bytes); };
    const auto step = [&](std::string_view keys) {
        child.send(keys);
        return child.read_until_quiet(kQuietMilliseconds, feed);
    };
    const auto at_the_prompt = [&] {
        return terminal.row_text(22).find("Tonequil Command: ") != std::string::npos;
    };

    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartLimitMilliseconds);
    while (!at_the_prompt() && std::chrono::steady_clock::now() < deadline) {
        figures.first_screen += child.read_until_quiet(kQuietMilliseconds, feed);
    }
    if (!at_the_prompt()) throw Failure{"the command prompt did not appear"};
    steps.first = drawn_screen(terminal);

    figures.echo = step("x");
    steps.echo = drawn_screen(terminal);
    step(",b");
    steps.comma = drawn_screen(terminal);
    figures.redo = step("\r");
    if (!terminal.row_text(23).starts_with("Redo from start"))
        throw Failure{"\"Redo from start\" did not appear on row 23"};
    steps.redo = drawn_screen(terminal);
    steps.redo.scrolled = true;

    const std::uint64_t before = cpu_ticks(child.pid());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::uint64_t after = cpu_ticks(child.pid());
    figures.idle_ticks = static_cast<long>(after - before);

    figures.help = step("h\r");
    if (terminal.row_text(7).find("Help on Tonequil") == std::string::npos)
        throw Failure{"the Help screen did not appear"};
    steps.help = drawn_screen(terminal);
    figures.help += step("\r");
    if (!at_the_prompt()) throw Failure{"the main screen did not come back after Help"};
    steps.back = drawn_screen(terminal);

    step("q");
    steps.quit_typed = drawn_screen(terminal);
    figures.exit = step("\r");
    steps.end = drawn_screen(terminal);
    child.wait_for_end();
    return figures;
}

// The line-drawing character ncurses has for a box glyph, or 0.
chtype line_drawing(wchar_t glyph) {
    switch (glyph) {
        case L'\u2500':
            return ACS_HLINE;
        case L'\u2502':
            return ACS_VLINE;
        case L'\u250c':
            return ACS_ULCORNER;
        case L'\u2510':
            return ACS_URCORNER;
        case L'\u2514':
            return ACS_LLCORNER;
        case L'\u2518':
            return ACS_LRCORNER;
        case L'\u251c':
            return ACS_LTEE;
        case L'\u2524':
            return ACS_RTEE;
        case L'\u252c':
            return ACS_TTEE;
        case L'\u2534':
            return ACS_BTEE;
        case L'\u253c':
            return ACS_PLUS;
        default:
            return 0;
    }
}

// In the ncurses child: draws each step's screen cell for cell when the
// parent sends a key, and ends the way a curses program does.
[[noreturn]] void draw_with_ncurses(const Setting& setting,
                                    const std::vector<DrawnScreen>& screens) {
    setenv("TERM", setting.term, 1);
    std::setlocale(LC_ALL, setting.locale);
    SCREEN* terminal = newterm(nullptr, stdout, stdin);
    if (terminal == nullptr) _exit(2);
    raw();
    noecho();
    start_color();
    std::map<std::pair<int, int>, short> pairs;
    const auto pair_for = [&](int foreground, int background) {
        const auto key = std::make_pair(foreground, background);
        if (auto found = pairs.find(key); found != pairs.end()) return found->second;
        const auto number = static_cast<short>(pairs.size() + 1);
        init_pair(number, static_cast<short>(foreground % COLORS),
                  static_cast<short>(background % COLORS));
        pairs.emplace(key, number);
        return number;
    };
    const short blank = pair_for(COLOR_WHITE, COLOR_BLACK);
    bkgdset(COLOR_PAIR(blank));
    erase();
    setscrreg(0, kRows - 2);
    bool first = true;
    for (const DrawnScreen& screen : screens) {
        if (!first) getch();
        first = false;
        if (screen.scrolled) {
            scrollok(stdscr, TRUE);
            scrl(1);
            scrollok(stdscr, FALSE);
        }
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                // The bottom right corner cannot be written without
                // scrolling; it is blank on these screens.
                if (row == kRows - 1 && column == kColumns - 1) continue;
                const DrawnCell& d =
                    screen.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
                const short pair = pair_for(d.foreground < 0 ? COLOR_WHITE : d.foreground,
                                            d.background < 0 ? COLOR_BLACK : d.background);
                if (!setting.utf8 && line_drawing(d.glyph) != 0) {
                    mvaddch(row, column, line_drawing(d.glyph) | COLOR_PAIR(pair));
                    continue;
                }
                const wchar_t text[] = {d.glyph, L'\0'};
                cchar_t c;
                setcchar(&c, text, A_NORMAL, pair, nullptr);
                mvadd_wch(row, column, &c);
            }
        }
        move(screen.cursor.row - 1, screen.cursor.column - 1);
        refresh();
    }
    getch();
    endwin();
    _exit(0);
}

Figures measure_ncurses(const std::filesystem::path& directory, const Setting& setting,
                        const Steps& steps) {
    const std::vector<DrawnScreen> screens = {steps.first, steps.echo, steps.comma,      steps.redo,
                                              steps.help,  steps.back, steps.quit_typed, steps.end};
    PtyChild child(directory, [&] { draw_with_ncurses(setting, screens); });
    Figures figures;
    const auto ignore = [](std::string_view) {};
    const auto step = [&] {
        child.send("k");
        return child.read_until_quiet(kQuietMilliseconds, ignore);
    };
    figures.first_screen = child.read_until_quiet(kQuietMilliseconds, ignore);
    figures.echo = step();
    step();
    figures.redo = step();
    figures.help = step();
    figures.help += step();
    step();
    figures.exit = step();
    figures.exit += step();
    child.wait_for_end();
    return figures;
}

void print_row(const char* measure, std::size_t ours, std::size_t theirs) {
    std::printf("  %-38s %9zu %9zu %7.2f\n", measure, ours, theirs,
                theirs == 0 ? 0.0 : static_cast<double>(ours) / static_cast<double>(theirs));
}

}  // namespace

int main() {
    if (!std::filesystem::exists(TONEQUIL_BINARY)) {
        std::fprintf(stderr, "screen_bytes_bench: %s is not built\n", TONEQUIL_BINARY);
        return 1;
    }
    const Setting settings[] = {
        {"xterm-256color", "C.UTF-8", true}, {"xterm-256color", "C", false},
        {"tmux-256color", "C.UTF-8", true},  {"tmux-256color", "C", false},
        {"screen", "C.UTF-8", true},         {"screen", "C", false},
        {"linux", "C.UTF-8", true},          {"linux", "C", false},
    };
    int status = 0;
    std::printf("  %-38s %9s %9s %7s\n", "measure (bytes written)", "tonequil", "ncurses", "ratio");
    for (const Setting& setting : settings) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tonequil-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("screen_bytes_bench: mkdtemp");
            return 1;
        }
        const std::filesystem::path directory = pattern;
        try {
            Steps steps;
            const Figures ours = measure_tonequil(directory, setting, steps);
            const Figures theirs = measure_ncurses(directory, setting, steps);
            std::printf("TERM=%s LC_ALL=%s\n", setting.term, setting.locale);
            print_row("first main screen, up to the prompt", ours.first_screen,
                      theirs.first_screen);
            print_row("echo of one typed character", ours.echo, theirs.echo);
            print_row("one \"Redo from start\" (scrolls 1-24)", ours.redo, theirs.redo);
            print_row("Help screen and back", ours.help, theirs.help);
            print_row("exit", ours.exit, theirs.exit);
            std::printf("  CPU while waiting at the prompt for 1 s: %ld ticks (%ld per s)\n",
                        ours.idle_ticks, sysconf(_SC_CLK_TCK));
        } catch (const Failure& failure) {
            std::fprintf(stderr, "screen_bytes_bench: TERM=%s LC_ALL=%s: %s\n", setting.term,
                         setting.locale, failure.what.c_str());
            status = 1;
        }
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    return status;
}
