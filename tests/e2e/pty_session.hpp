// The end-to-end harness: the built program in a pseudo-terminal of a
// given size, in a directory of its own, with its output fed to libvterm,
// a real terminal emulator. Tests send keys as the bytes a terminal sends,
// pump the output into the emulator until the screen (or the process)
// reaches the state they expect or a deadline passes, and then read the
// emulated cells: glyphs, colours, blink, the cursor, bells.
//
// The harness keeps the slave side of the pty open itself, so the
// terminal's modes can be read before the program starts and after it has
// ended, and so the output written just before the end is never lost to a
// hang-up.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/private_as_public.hpp"
#include "support/vterm_screen.hpp"

namespace e2e {

using testing_support::CursorPosition;
using testing_support::CursorShape;

// How long a test waits for the screen or the process to get where it
// expects; a passing test never waits this long.
inline constexpr std::chrono::milliseconds kDeadline{5000};

// A fresh directory for one run, removed with everything in it at the end.
class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(std::string_view name) const { return path_ / name; }

    void write_file(std::string_view name, std::string_view bytes) const;
    // A shell script that may be run (mode 0755).
    void write_script(std::string_view name, std::string_view text) const;
    std::string read_file(std::string_view name) const;
    bool has_file(std::string_view name) const;

  private:
    std::filesystem::path path_;
};

enum class Input { Terminal, Pipe };
enum class Output { Terminal, File, Pipe };
enum class ErrorOutput { Terminal, File };
enum class PrivateSequences { AsSent, ReadAsPublic };

struct LaunchOptions {
    int rows = 25;
    int columns = 80;
    // Set (or, without a value, removed) on top of the harness's own small
    // environment: PATH=/usr/bin:/bin, TERM=xterm-256color, HOME in the run
    // directory, LANG=C.UTF-8.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    // Standard input from the terminal, or from a pipe holding these bytes
    // and then closed.
    Input input = Input::Terminal;
    std::string piped_input;
    // Standard output to the terminal, to the file "stdout.txt" in the run
    // directory, or to a pipe the harness reads.
    Output output = Output::Terminal;
    // Standard error to the terminal, or to the file "stderr.txt" in the run
    // directory.
    ErrorOutput error_output = ErrorOutput::Terminal;
    // The program's arguments.
    std::vector<std::string> arguments;
    // Run as the user "nobody" when the harness runs as root, so that file
    // modes bite as they do for a user.
    bool unprivileged = false;
    std::filesystem::path program = TONEQUIL_BINARY;
    // The emulated terminal reads UTF-8, or else each byte as one ISO
    // 8859-1 character (a terminal in a Latin-1 or the C locale).
    bool utf8_terminal = true;
    // The terminal answers the program's queries (cursor position, device
    // attributes), or never does (a serial line, some emulators).
    bool answers = true;
    // Keys in the terminal's input before the program starts, taken in by
    // its cooked modes (a script that types at once); ends with Enter.
    std::string typed_before_start;
    // The emulated terminal reads the private sequences as they are sent,
    // or as their public namesakes (see e2e/private_as_public.hpp).
    PrivateSequences private_sequences = PrivateSequences::AsSent;
};

// The project's own VOXIMARK first on the PATH, told to open and send
// nothing, and COMSPEC unset: a page shows the dialler's plan on the screen.
std::vector<std::pair<std::string, std::optional<std::string>>> dry_run_dialler_environment();

struct Cell {
    char32_t glyph = U' ';
    // The PC colour number (0 to 15) of the terminal's palette entry: the
    // program's colour 9 (light blue) arrives as ANSI colour 12 and reads
    // back as 9 here. -1 for the terminal's default colour, -2 for any
    // other colour.
    int foreground = -1;
    int background = -1;
    bool blink = false;
};

class PtySession {
  public:
    PtySession(const ScratchDirectory& directory, LaunchOptions options = {});
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Keys, as the bytes a terminal sends for them.
    void send(std::string_view bytes);
    void send_signal(int signal_number);
    // The terminal changes size, as a window does (the program gets
    // SIGWINCH).
    void resize(int rows, int columns);

    // Feeds the program's output to the emulator until `done` holds or the
    // time is up; true when it holds. The process's end is noticed too.
    bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit = kDeadline);
    bool wait_for_row(int row, std::string_view text, std::chrono::milliseconds limit = kDeadline);
    bool wait_for_exit(std::chrono::milliseconds limit = kDeadline);
    // The program has asked for its terminal's raw mode (no canonical input).
    bool wait_for_raw_mode(std::chrono::milliseconds limit = kDeadline);
    // The program is blocked waiting for a key (or another input event).
    bool wait_until_waiting_for_input(std::chrono::milliseconds limit = kDeadline);
    // Like wait_for_exit, but reading nothing of what the program writes:
    // a terminal nobody reads.
    bool wait_for_exit_unread(std::chrono::milliseconds limit = kDeadline);
    // The program sleeps, and not in a wait for input: in a write that
    // waits for room (nothing read).
    bool blocked_writing() const;

    bool exited() const { return exit_status_.has_value(); }
    // The exit status when the program returned or called exit, else -1.
    int exit_code() const;
    // The signal that ended the program, or 0.
    int end_signal() const;

    int rows() const { return terminal_.rows(); }
    int columns() const { return terminal_.columns(); }
    // 1-based; a row as UTF-8 text without its trailing blanks.
    std::string row_text(int row) const;
    // The first row whose text starts with `start`; 0 when none does.
    int row_starting_with(std::string_view start) const;
    std::vector<std::string> screen_rows() const;
    Cell cell(int row, int column) const;
    CursorPosition cursor() const;
    bool cursor_visible() const { return terminal_.cursor_visible(); }
    CursorShape cursor_shape() const { return terminal_.cursor_shape(); }
    int bells() const { return terminal_.bells(); }
    bool used_alternate_screen() const { return terminal_.used_alternate_screen(); }
    // The emulator's drawing colours are the terminal's defaults again.
    bool pen_is_default() const { return terminal_.pen_is_default(); }

    // Writes bytes into the emulator as if the program had sent them, to
    // see how the terminal left behind reacts to what a shell sends next.
    void feed_emulator(std::string_view bytes);

    // The terminal's modes as the harness set it up, and as they are now.
    const termios& modes_before() const { return modes_before_; }
    termios modes_now() const;

    // Everything the program wrote to the terminal so far.
    const std::string& terminal_bytes() const { return terminal_bytes_; }
    // What reached the redirected standard output (Output::File or Pipe).
    std::string redirected_output() const;
    // What reached standard error, with ErrorOutput::File.
    std::string error_output() const;
    // The reader of an Output::Pipe goes away: later writes to it fail.
    void close_output_pipe();

    pid_t pid() const { return child_; }
    // The emulated screen as numbered rows, the cursor and how the process
    // ended, for failure messages.
    std::string dump() const;

  private:
    void start(const ScratchDirectory& directory, const LaunchOptions& options);
    bool read_available(int timeout_ms);
    void reap();
    void write_to_terminal(const char* bytes, std::size_t length);

    testing_support::VtermScreen terminal_;
    std::optional<PrivateAsPublic> private_as_public_;
    bool answers_ = true;
    int master_ = -1;
    int slave_ = -1;
    int output_pipe_ = -1;
    pid_t child_ = -1;
    std::optional<int> exit_status_;
    std::filesystem::path output_file_;
    std::filesystem::path error_file_;
    std::string piped_output_;
    std::string terminal_bytes_;
    termios modes_before_{};
};

// The four flag words of two sets of terminal modes are the same.
bool same_modes(const termios& a, const termios& b);
std::string describe_modes(const termios& modes);

}  // namespace e2e
