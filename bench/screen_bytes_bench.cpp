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
// emulator after each step: glyphs, colours and bold, the glyphs of the
// line-drawing set through its line-drawing characters outside UTF-8) on a
// pseudo-terminal of the same size, with the same TERM and locale,
// scrolling where the program scrolled, and its bytes are counted too.
//
// Beside the first screen stands its floor: the fewest bytes the
// description and the output rules allow for drawing that screen on a
// terminal of unknown content (see screen_floor below).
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
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include "bench_run.hpp"
#include "support/vterm_screen.hpp"

// After libvterm's header: terminfo's names its capabilities as macros
// (bell, columns, ...).
#include <ncursesw/term.h>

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
        if (!bench::write_all(master_, bytes)) throw Failure{"write to the pty"};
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
    bool bold = false;  // where the terminal has no colours, the bright ones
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
            d.bold = c.attrs.bold != 0;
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
    bool latin1 = false;
};

// The screens the program showed after each step, for ncurses to draw.
struct Steps {
    DrawnScreen first, echo, comma, redo, help, back, quit_typed, end;
};

// The program's own figures; `steps` gets the screens it showed.
Figures measure_tonequil(const std::filesystem::path& directory, const Setting& setting,
                         Steps& steps) {
    if (!bench::write_run_directory(directory)) throw Failure{"cannot write the run directory"};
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

// The glyphs a terminal shows through its line-drawing set (libvterm shows
// its less-than-or-equal and greater-than-or-equal as the slanted forms).
constexpr std::wstring_view kLineDrawingGlyphs = L"─│┌┐└┘├┤┬┴┼▒≤≥⩽⩾π·£°±";
constexpr std::wstring_view kBoxGlyphs = L"─│┌┐└┘├┤┬┴┼";

// Whether a glyph goes out through the line-drawing set: outside UTF-8,
// the box glyphs, and the set's other glyphs where the locale lacks them.
bool through_line_drawing(wchar_t glyph, const Setting& setting) {
    if (setting.utf8) return false;
    if (kBoxGlyphs.find(glyph) != std::wstring_view::npos) return true;
    if (kLineDrawingGlyphs.find(glyph) == std::wstring_view::npos) return false;
    // ° ± · £ are in Latin-1.
    return !setting.latin1 || glyph > 0xFF;
}

// The line-drawing character ncurses has for a glyph. Its ACS_ values are
// read from the terminal's description: only once newterm() has run.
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
        case L'\u2592':
            return ACS_CKBOARD;
        case L'\u2264':
        case L'\u2a7d':
            return ACS_LEQUAL;
        case L'\u2265':
        case L'\u2a7e':
            return ACS_GEQUAL;
        case L'\u03c0':
            return ACS_PI;
        case L'\u00b7':
            return ACS_BULLET;
        case L'\u00a3':
            return ACS_STERLING;
        case L'\u00b0':
            return ACS_DEGREE;
        case L'\u00b1':
            return ACS_PLMINUS;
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
    // A terminal without colours (vt220) gets none from ncurses.
    const auto pair_for = [&](int foreground, int background) -> short {
        if (COLORS <= 0) return 0;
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
                const attr_t look = d.bold ? A_BOLD : A_NORMAL;
                if (through_line_drawing(d.glyph, setting)) {
                    mvaddch(row, column, line_drawing(d.glyph) | COLOR_PAIR(pair) | look);
                    continue;
                }
                const wchar_t text[] = {d.glyph, L'\0'};
                cchar_t c;
                setcchar(&c, text, look, pair, nullptr);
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

// What the description of a TERM says, as far as the floor cares.
struct Described {
    bool colours = false;                   // colors: eight at least
    bool bold = false;                      // bold
    bool erases_in_colour = false;          // bce
    bool repeats = false;                   // rep
    bool erases_characters = false;         // ech
    std::size_t line_drawing_switches = 0;  // smacs and rmacs, together
};

// A string capability's length as sent: without the padding ($<2>) that
// only tputs reads.
std::size_t unpadded_length(std::string_view text) {
    std::size_t length = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('>');
        if (text.starts_with("$<") && end != std::string_view::npos) {
            text.remove_prefix(end + 1);
            continue;
        }
        ++length;
        text.remove_prefix(1);
    }
    return length;
}

Described described(const char* term) {
    Described d;
    int status = 0;
    if (setupterm(term, 1, &status) != OK) throw Failure{std::string("no terminfo for ") + term};
    const auto has = [](const char* name) {
        const char* value = tigetstr(name);
        return value != nullptr && value != reinterpret_cast<const char*>(-1);
    };
    d.colours = tigetnum("colors") >= 8;
    d.bold = has("bold");
    // Without colours the background is always the terminal's own, which
    // is what erasing fills in.
    d.erases_in_colour = tigetflag("bce") > 0 || !d.colours;
    d.repeats = has("rep");
    d.erases_characters = has("ech");
    if (has("smacs") && has("rmacs"))
        d.line_drawing_switches =
            unpadded_length(tigetstr("smacs")) + unpadded_length(tigetstr("rmacs"));
    return d;
}

std::size_t digits(int n) {
    return std::to_string(n).size();
}
// CSI n letter, a count of 1 left out.
std::size_t csi_count_bytes(int n) {
    return 3 + (n == 1 ? 0 : digits(n));
}
std::size_t cursor_position_bytes(int row, int column) {
    if (row == 1 && column == 1) return 3;
    return 3 + digits(row) + (column == 1 ? 0 : 1 + digits(column));
}
// n cells of one character of `bytes` bytes: written out, or once and
// repeated where the terminal repeats and the character is ASCII.
std::size_t run_bytes(int n, std::size_t bytes, bool repeatable) {
    const std::size_t written = static_cast<std::size_t>(n) * bytes;
    if (!repeatable || n < 2) return written;
    return std::min(written, bytes + 3 + digits(n - 1));
}

std::size_t utf8_length(wchar_t glyph) {
    const auto c = static_cast<std::uint32_t>(glyph);
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// The floor of a screen drawn from an unknown terminal: the fewest bytes
// the description and the output rules allow, counted as
//   - a clear (CSI 2J), with a reset (CSI m) before it where the
//     description lacks bce;
//   - every cell that differs from the cleared screen: with bce every
//     non-blank cell and every blank in another background than most
//     blanks have; without bce every cell (the clear leaves the
//     terminal's own background, which no cell has). Each run of one
//     character costs its bytes in the locale's set once per cell, or once
//     and a repeat (CSI n b) where the description has rep and the
//     character is ASCII; a blank run in another background may instead
//     cost an erase (EL to the row's end, ECH where listed) where the
//     description has bce;
//   - one SGR per colour (8 bytes for the first, which sets both parts,
//     5 for each other: one part changed), as an order that draws each
//     colour's cells together needs; without colours (vt220) none, and
//     only a reset (CSI m) and bold (CSI 1 m) for the bold cells, every
//     cell having the terminal's own background;
//   - entering and leaving the line-drawing set once, outside UTF-8, where
//     there are glyphs that go through it (smacs and rmacs as sent, without
//     their padding);
//   - one move to each run of cells to draw that the cursor cannot reach by
//     printing what it draws: the shorter of the gap printed again and a
//     move along the row (CSI n C) within a row; the shorter of a CUP and a
//     line feed, a carriage return and such a move on to another row;
//     and a CUP to the cursor's place at the end.
// Not counted: the modes and the queries sent with the first screen.
bool is_blank(const DrawnCell& c) {
    return c.glyph == L' ' || c.glyph == 0;
}

// The background most blanks have, which the clear fills in.
int cleared_background(const DrawnScreen& screen) {
    std::map<int, int> blanks_in;
    for (const auto& row : screen.cells)
        for (const DrawnCell& c : row)
            if (is_blank(c)) ++blanks_in[c.background];
    int cleared = 0;
    int most = -1;
    for (const auto& [background, count] : blanks_in)
        if (count > most) {
            most = count;
            cleared = background;
        }
    return cleared;
}

// The fewest bytes that move the cursor from where drawing left it to a
// cell to draw.
std::size_t move_floor(int row, int column, int at_row, int at_column) {
    if (row == at_row) {
        const int gap = column - at_column;
        return gap > 0 ? std::min(static_cast<std::size_t>(gap), csi_count_bytes(gap)) : 0;
    }
    const std::size_t along = column == 1
                                  ? 0
                                  : std::min<std::size_t>(static_cast<std::size_t>(column - 1),
                                                          csi_count_bytes(column - 1));
    return std::min(cursor_position_bytes(row, column), 2 + along);
}

// The looks of the cells drawn, and what setting them costs at least.
struct LooksDrawn {
    std::map<std::pair<int, int>, bool> colours;  // of the glyphs
    std::map<int, bool> blank_backgrounds;
    bool plain = false;
    bool bold = false;
};

std::size_t sgr_floor(const LooksDrawn& drawn, const Described& d) {
    // CSI m for the plain cells, then CSI 1 m; or CSI 0;1 m alone.
    if (!d.colours) return drawn.plain ? 3 + (drawn.bold ? 4 : 0) : drawn.bold ? 6 : 0;
    std::size_t changes = drawn.colours.size();
    for (const auto& [background, unused] : drawn.blank_backgrounds) {
        bool shared = false;
        for (const auto& [colour, also_unused] : drawn.colours)
            shared = shared || colour.second == background;
        if (!shared) ++changes;
    }
    return changes > 0 ? 8 + 5 * (changes - 1) : 0;
}

std::size_t screen_floor(const DrawnScreen& screen, const Setting& setting, const Described& d) {
    const int cleared = cleared_background(screen);
    const auto to_draw = [&](const DrawnCell& c) {
        return !d.erases_in_colour || !is_blank(c) || c.background != cleared;
    };
    std::size_t floor = 4 + (d.erases_in_colour ? 0 : 3);
    LooksDrawn looks;
    bool box_glyphs = false;
    int at_row = 1;
    int at_column = 1;
    for (int row = 1; row <= kRows; ++row) {
        const auto& cells = screen.cells[static_cast<std::size_t>(row - 1)];
        int column = 1;
        while (column <= kColumns) {
            const DrawnCell& first = cells[static_cast<std::size_t>(column - 1)];
            if (!to_draw(first)) {
                ++column;
                continue;
            }
            floor += move_floor(row, column, at_row, at_column);
            // The run of one character.
            int end = column;
            const auto same = [&](const DrawnCell& a, const DrawnCell& b) {
                if (is_blank(a) && is_blank(b)) return a.background == b.background;
                return a.glyph == b.glyph && a.foreground == b.foreground &&
                       a.background == b.background && a.bold == b.bold;
            };
            while (end < kColumns && to_draw(cells[static_cast<std::size_t>(end)]) &&
                   same(cells[static_cast<std::size_t>(end)], first))
                ++end;
            const int n = end - column + 1;
            if (is_blank(first)) {
                std::size_t cost = run_bytes(n, 1, d.repeats);
                if (d.erases_in_colour) {
                    if (end == kColumns) cost = std::min<std::size_t>(cost, 3);
                    if (d.erases_characters) cost = std::min(cost, csi_count_bytes(n) + 1);
                }
                floor += cost;
                looks.blank_backgrounds[first.background] = true;
            } else {
                const bool box = through_line_drawing(first.glyph, setting);
                box_glyphs = box_glyphs || box;
                const std::size_t bytes = setting.utf8 ? utf8_length(first.glyph) : 1;
                const bool ascii = first.glyph < 0x7F && !box;
                floor += run_bytes(n, bytes, d.repeats && ascii);
                looks.colours[{first.foreground, first.background}] = true;
                (first.bold ? looks.bold : looks.plain) = true;
            }
            at_row = row;
            at_column = std::min(end + 1, kColumns);
            column = end + 1;
        }
    }
    floor += sgr_floor(looks, d);
    if (box_glyphs) floor += d.line_drawing_switches;
    floor += cursor_position_bytes(screen.cursor.row, screen.cursor.column);
    return floor;
}

double ratio(std::size_t ours, std::size_t theirs) {
    return theirs == 0 ? 0.0 : static_cast<double>(ours) / static_cast<double>(theirs);
}

void print_row(const char* measure, std::size_t ours, std::size_t theirs) {
    std::printf("  %-38s %9zu %9zu %7.2f\n", measure, ours, theirs, ratio(ours, theirs));
}

}  // namespace

int main() {
    if (!std::filesystem::exists(TONEQUIL_BINARY)) {
        std::fprintf(stderr, "screen_bytes_bench: %s is not built\n", TONEQUIL_BINARY);
        return 1;
    }
    const Setting settings[] = {
        {"xterm-256color", "C.UTF-8", true},
        {"xterm-256color", "C", false},
        {"tmux-256color", "C.UTF-8", true},
        {"tmux-256color", "C", false},
        {"screen", "C.UTF-8", true},
        {"screen", "C", false},
        {"linux", "C.UTF-8", true},
        {"linux", "C", false},
        {"xterm-256color", "en_US.iso88591", false, true},
        {"screen-256color", "C.UTF-8", true},
        {"vt220", "C", false},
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
            const std::size_t floor = screen_floor(steps.first, setting, described(setting.term));
            std::printf("TERM=%s LC_ALL=%s\n", setting.term, setting.locale);
            print_row("first main screen, up to the prompt", ours.first_screen,
                      theirs.first_screen);
            std::printf("  %-38s %9zu %9s %7.2f  (first screen / floor)\n",
                        "the first screen's floor", floor, "", ratio(ours.first_screen, floor));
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
