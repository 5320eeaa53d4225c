/*
 * Runs a private tmux server with one pane and reads that pane back as cells with glyphs and
 * colours. The constructor starts the server, and each later request runs a tmux client through
 * run() and waits for its exit. capture() stores the pane's text, cursor and foreground command,
 * and parse_pane_capture() turns the text into cells. row_text(), cell() and dump() read only what
 * the last successful capture stored, so a test has to capture again after sending keys before it
 * looks. The destructor stops the server and removes the directory that holds its socket.
 */
#include "support/tmux_screen.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "support/utf8_text.hpp"
#include "support/vterm_screen.hpp"

namespace testing_support {
namespace {

// Takes the reason from errno, so it has to be called before another library call can overwrite
// it.
[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// The glyphs tmux draws for the letters of the line-drawing set (the
// VT100's, with its arrows and block); any other character stands for
// itself.
char32_t line_drawing_glyph(char32_t c) {
    // For example, the letters "lqk" become "┌─┐", the top edge of a box.
    switch (c) {
        case U'+':
            return U'→';
        case U',':
            return U'←';
        case U'-':
            return U'↑';
        case U'.':
            return U'↓';
        case U'0':
            return U'▮';
        case U'`':
            return U'◆';
        case U'a':
            return U'▒';
        case U'b':
            return U'␉';
        case U'c':
            return U'␌';
        case U'd':
            return U'␍';
        case U'e':
            return U'␊';
        case U'f':
            return U'°';
        case U'g':
            return U'±';
        case U'h':
            return U'␤';
        case U'i':
            return U'␋';
        case U'j':
            return U'┘';
        case U'k':
            return U'┐';
        case U'l':
            return U'┌';
        case U'm':
            return U'└';
        case U'n':
            return U'┼';
        case U'o':
            return U'⎺';
        case U'p':
            return U'⎻';
        case U'q':
            return U'─';
        case U'r':
            return U'⎼';
        case U's':
            return U'⎽';
        case U't':
            return U'├';
        case U'u':
            return U'┤';
        case U'v':
            return U'┴';
        case U'w':
            return U'┬';
        case U'x':
            return U'│';
        case U'y':
            return U'≤';
        case U'z':
            return U'≥';
        case U'{':
            return U'π';
        case U'|':
            return U'≠';
        case U'}':
            return U'£';
        case U'~':
            return U'·';
        default:
            return c;
    }
}

// A colour of the SGR 30 to 37, 90 to 97 and 38;5;n kinds as a PC colour.
int colour_of_index(int palette_index) {
    // Palette entry 1 gives PC colour 4, and entry 12 gives 9. Entries from 16 up have no PC
    // number, so all of them become kOtherColour.
    return palette_index >= 0 && palette_index < 16 ? pc_colour(palette_index) : kOtherColour;
}

// The drawing state that holds for the next character. It starts with the terminal's default
// colours rather than kUnreportedColour, because a character present in the capture has known
// colours even when no SGR came before it.
struct Pen {
    int foreground = kDefaultColour;
    int background = kDefaultColour;
    bool blink = false;
    bool line_drawing = false;
};

// One SGR's parameters, in the forms tmux writes them.
void apply_sgr(Pen& pen, const std::vector<int>& parameters) {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const int p = parameters[i];
        if (p == 0) {
            // SGR 0 resets the colours and blink, but the line-drawing set is switched by SO and
            // SI alone and has to outlive the reset.
            pen = Pen{.line_drawing = pen.line_drawing};
        } else if (p == 5 || p == 6) {
            pen.blink = true;
        } else if (p >= 30 && p <= 37) {
            pen.foreground = colour_of_index(p - 30);
        } else if (p >= 90 && p <= 97) {
            pen.foreground = colour_of_index(p - 90 + 8);
        } else if (p == 39) {
            pen.foreground = kDefaultColour;
        } else if (p >= 40 && p <= 47) {
            pen.background = colour_of_index(p - 40);
        } else if (p >= 100 && p <= 107) {
            pen.background = colour_of_index(p - 100 + 8);
        } else if (p == 49) {
            pen.background = kDefaultColour;
        } else if ((p == 38 || p == 48) && i + 1 < parameters.size()) {
            // 38 and 48 share one form, so the reference picks the layer once and both branches
            // below write through it.
            int& layer = p == 38 ? pen.foreground : pen.background;
            if (parameters[i + 1] == 5 && i + 2 < parameters.size()) {
                layer = colour_of_index(parameters[i + 2]);
                // Steps over the 5 and the index; otherwise they would be read as SGR codes of
                // their own. In 38;5;12 the 5 would turn blink on.
                i += 2;
            } else if (parameters[i + 1] == 2) {
                layer = kOtherColour;
                // Steps over the 2 and the three RGB values. The loop's own increment then moves
                // on to the next attribute.
                i += 4;
            }
        }
    }
}

}  // namespace

std::vector<std::vector<PaneCell>> parse_pane_capture(std::string_view captured, int rows,
                                                      int columns) {
    // Cells the capture never reaches keep PaneCell's initial values, a blank in the unreported
    // colours, so they stay distinct from blanks written in the default colours.
    std::vector<std::vector<PaneCell>> cells(
        static_cast<std::size_t>(rows), std::vector<PaneCell>(static_cast<std::size_t>(columns)));
    const std::u32string text = code_points(captured);
    // Declared outside the loop because the capture does not restate colours at the start of a
    // line: a newline moves the position but leaves the pen alone.
    Pen pen;
    int row = 0;
    int column = 0;
    // Stops at the last row asked for, so a longer capture cannot index past the grid.
    for (std::size_t i = 0; i < text.size() && row < rows; ++i) {
        const char32_t c = text[i];
        if (c == U'\n') {
            ++row;
            column = 0;
        } else if (c == U'\x0e') {
            pen.line_drawing = true;
        } else if (c == U'\x0f') {
            pen.line_drawing = false;
        } else if (c == U'\x1b' && i + 1 < text.size() && text[i + 1] == U'[') {
            // Begins with one zero, so that "ESC[m" reads as a reset and an empty parameter counts
            // as 0. In "ESC[1;34m" the digits build {1}, the semicolon adds a 0, and that 0 grows
            // to 3 and then 34.
            std::vector<int> parameters{0};
            for (i += 2; i < text.size(); ++i) {
                const char32_t p = text[i];
                if (p >= U'0' && p <= U'9') {
                    parameters.back() = parameters.back() * 10 + static_cast<int>(p - U'0');
                } else if (p == U';' || p == U':') {
                    parameters.push_back(0);
                } else {
                    break;
                }
            }
            // i now stands on the final byte, which the outer loop's increment skips, so it is not
            // drawn. Sequences that end in anything but "m" are consumed without effect.
            if (i < text.size() && text[i] == U'm') apply_sgr(pen, parameters);
        } else if (column < columns) {
            // Each code point takes one column. Characters beyond the last column fail the test
            // above and are dropped until the next newline.
            PaneCell& cell = cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            cell.glyph = pen.line_drawing ? line_drawing_glyph(c) : c;
            cell.foreground = pen.foreground;
            cell.background = pen.background;
            cell.blink = pen.blink;
            ++column;
        }
    }
    return cells;
}

TmuxScreen::TmuxScreen(const TmuxOptions& options)
    : rows_(options.rows), columns_(options.columns) {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR is treated like an unset one; otherwise the directory would land in the file
    // system's root.
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tonequil-tmux-XXXXXX";
    // mkdtemp replaces the six X's in place, so the string holds the real directory name only
    // after the call.
    if (mkdtemp(pattern.data()) == nullptr) fail("mkdtemp");
    socket_directory_ = pattern;
    socket_ = socket_directory_ / "socket";
    // Has to be filled before the first run(), which hands these entries to tmux as its whole
    // environment.
    for (const auto& [name, value] : options.environment)
        environment_.push_back(name + "=" + value);

    // One command line, so that the options hold before the window and its
    // pane are made.
    std::vector<std::string> arguments = {"start-server",
                                          ";",
                                          "set-option",
                                          "-g",
                                          "default-terminal",
                                          options.default_terminal,
                                          ";",
                                          "set-option",
                                          "-g",
                                          "status",
                                          "off",
                                          ";",
                                          "new-session",
                                          "-d",
                                          "-x",
                                          std::to_string(columns_),
                                          "-y",
                                          std::to_string(rows_),
                                          "-c",
                                          options.directory.string(),
                                          "--",
                                          "/bin/sh",
                                          "-c",
                                          options.script};
    // These follow the script on sh's command line, so the first becomes $0 in the script and the
    // next ones $1, $2 and so on.
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    try {
        run(arguments);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the directory has
        // to be removed here. The error code overload keeps a failed removal from replacing the
        // exception under way.
        std::error_code ignored;
        std::filesystem::remove_all(socket_directory_, ignored);
        throw;
    }
}

TmuxScreen::~TmuxScreen() {
    // The server hangs up the pane's processes as it goes.
    try {
        // This throws when the server has already ended with its pane's command. That is an
        // ordinary end, and an exception must not leave a destructor.
        run({"kill-server"});
    } catch (...) {
    }
    std::error_code ignored;
    std::filesystem::remove_all(socket_directory_, ignored);
}

// Builds the argument and environment arrays, forks, collects the output up to its end and then
// reaps the child. The arguments must not be empty, since the error message names the first one.
std::string TmuxScreen::run(const std::vector<std::string>& arguments) const {
    // -u makes the client treat the terminal as UTF-8, -f /dev/null keeps the user's configuration
    // out, and -S ties each call to this object's own server.
    std::vector<std::string> words = {TMUX_BINARY, "-u", "-f", "/dev/null", "-S", socket_.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers are taken only once the list is complete, because a later insertion could move
    // the strings. execve wants writable char pointers, hence the local copies of the words and
    // the environment.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = environment_;
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    int output[2];
    // Close-on-exec drops both original pipe ends in tmux. The copies dup2 makes do not inherit
    // the flag, so standard output and standard error stay open.
    if (pipe2(output, O_CLOEXEC) != 0) fail("pipe");
    const pid_t child = fork();
    if (child < 0) fail("fork");
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        // Sends error messages into the same pipe, so that the exception below can quote them.
        dup2(output[1], STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and stream buffers copied
        // from the test process, and the status 127 makes the parent throw.
        _exit(127);
    }
    // While the parent holds a write end the read loop would never see the end of the output.
    close(output[1]);
    std::string text;
    char buffer[4096];
    for (;;) {
        // Reads everything before waiting: a child blocked on a full pipe could not exit, and
        // waitpid would then hang.
        const ssize_t n = read(output[0], buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(output[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) fail("waitpid");
    }
    // Death by a signal counts as a failure too. For a command line joined with ";" the message
    // names just its first command.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("tmux " + arguments.front() + " failed: " + text);
    return text;
}

void TmuxScreen::send(std::string_view bytes) {
    // With no bytes there is no key to name, so no tmux process is started.
    if (bytes.empty()) return;
    std::vector<std::string> arguments = {"send-keys", "-H"};
    for (unsigned char byte : bytes) {
        static constexpr char kDigits[] = "0123456789abcdef";
        // -H takes each key as a hexadecimal number: byte 0x1b has the halves 1 and 11 and is sent
        // as "1b". The unsigned loop variable keeps bytes above 0x7F from giving a negative index.
        arguments.push_back({kDigits[byte >> 4], kDigits[byte & 15]});
    }
    run(arguments);
}

bool TmuxScreen::capture() {
    std::string text;
    try {
        // The cells and the cursor of one moment, in one command line.
        text = run({"capture-pane", "-p", "-e", "-N", ";", "display-message", "-p",
                    "#{cursor_y} #{cursor_x} #{cursor_flag} #{pane_current_command}"});
    } catch (const std::exception&) {
        // The cells, cursor and command of the previous capture stay as they were.
        return false;
    }
    // The last line is the cursor's.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    // Splits the status line from the pane's rows. With "4 10 1 sh" as that line, the cursor ends
    // up at row 5, column 11, shown, with sh in the foreground.
    const std::size_t last_line = text.rfind('\n');
    if (last_line == std::string::npos) return false;
    std::istringstream status(text.substr(last_line + 1));
    int cursor_flag = 0;
    status >> cursor_row_ >> cursor_column_ >> cursor_flag;
    // Takes the rest of the line rather than one word, since a command name may contain blanks.
    std::getline(status >> std::ws, foreground_command_);
    // tmux counts from 0, this class from 1.
    ++cursor_row_;
    ++cursor_column_;
    cursor_visible_ = cursor_flag != 0;
    captured_ = text.substr(0, last_line + 1);
    cells_ = parse_pane_capture(captured_, rows_, columns_);
    return true;
}

bool TmuxScreen::capture_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // done() runs only after a successful capture, so it never judges a stale pane. Since the
        // deadline is checked afterwards, even a zero limit gives one attempt.
        if (capture() && done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool TmuxScreen::wait_for_end(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        try {
            run({"has-session"});
        } catch (const std::exception&) {
            // The server goes away with its last session, so a client that can no longer reach a
            // session is the sign that the command has ended.
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string TmuxScreen::row_text(int row) const {
    std::string text;
    // Also covers the time before the first capture, when there are no cells and every row reads
    // as empty.
    if (row < 1 || row > static_cast<int>(cells_.size())) return text;
    for (const PaneCell& cell : cells_[static_cast<std::size_t>(row - 1)]) text += utf8(cell.glyph);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::vector<std::string> TmuxScreen::screen_rows() const {
    std::vector<std::string> result;
    for (int row = 1; row <= rows_; ++row) result.push_back(row_text(row));
    return result;
}

PaneCell TmuxScreen::cell(int row, int column) const {
    // Rows are checked against the stored cells, which are absent before the first capture. Each
    // stored row is exactly columns_ wide. A position outside gives a blank in the unreported
    // colours.
    if (row < 1 || row > static_cast<int>(cells_.size()) || column < 1 || column > columns_)
        return {};
    return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

std::string TmuxScreen::dump() const {
    std::ostringstream out;
    out << "tmux pane:\n";
    for (int row = 1; row <= rows_; ++row) {
        out << (row < 10 ? " " : "") << row << " |" << row_text(row) << "|\n";
    }
    // Each cell's background: its colour number in hex, '.' for the
    // default, '*' for any other colour, ' ' where tmux reports none.
    out << "backgrounds:\n";
    for (int row = 1; row <= rows_; ++row) {
        out << (row < 10 ? " " : "") << row << " |";
        for (int column = 1; column <= columns_; ++column) {
            const int background = cell(row, column).background;
            // Background numbers here are at most 15, because colour_of_index() maps everything
            // else to a negative value, so the digit lookup stays in range.
            out << (background >= 0                ? "0123456789abcdef"[background]
                    : background == kDefaultColour ? '.'
                    : background == kOtherColour   ? '*'
                                                   : ' ');
        }
        out << "|\n";
    }
    out << "cursor at " << cursor_row_ << "," << cursor_column_
        << (cursor_visible_ ? " (shown)" : " (hidden)") << ", running " << foreground_command_
        << "\ncaptured:\n";
    // Escape, SO and SI are spelled out so that printing the message does not recolour the
    // reader's terminal or switch its character set. Newlines pass through and keep the rows
    // apart.
    for (unsigned char c : captured_) {
        if (c == 0x1b) {
            out << "\\e";
        } else if (c == 0x0e) {
            out << "\\x0e";
        } else if (c == 0x0f) {
            out << "\\x0f";
        } else {
            out << c;
        }
    }
    return out.str();
}

}  // namespace testing_support
