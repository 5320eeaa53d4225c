#include "e2e/pty_session.hpp"
#include "support/nobody.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace e2e {
namespace {

// Takes the reason from errno, so it must be called straight after the failed call.
[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// The -1 makes a second call harmless, and is also how the rest of the code recognises a closed
// output pipe.
void close_descriptor(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

void set_close_on_exec(int fd) {
    fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

void set_non_blocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// The child's environment: small and fixed, so that nothing from the
// test's own environment changes what the program does. The sanitizers'
// settings pass through for a sanitized build.
std::vector<std::string> child_environment(const ScratchDirectory& directory,
                                           const LaunchOptions& options) {
    std::vector<std::pair<std::string, std::optional<std::string>>> entries = {
        {"PATH", "/usr/bin:/bin"},
        {"TERM", "xterm-256color"},
        {"HOME", (directory.path() / "home").string()},
        {"LANG", "C.UTF-8"},
    };
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) entries.emplace_back(name, value);
    }
    for (const auto& [name, value] : options.environment) {
        // The old entry goes first, so that a name never appears twice: a value then replaces it,
        // and nullopt leaves the variable unset.
        std::erase_if(entries, [&](const auto& entry) { return entry.first == name; });
        if (value) entries.emplace_back(name, *value);
    }
    std::vector<std::string> result;
    for (const auto& [name, value] : entries) result.push_back(name + "=" + *value);
    return result;
}

// The process state letter and the kernel function it sleeps in.
std::pair<char, std::string> process_wait(pid_t pid) {
    std::ifstream stat_file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(stat_file)), std::istreambuf_iterator<char>());
    // The name in parentheses may itself hold spaces and parentheses, so the last ')' ends it. In
    // "812 (a) b) S 1" the state 'S' stands two places after it. A process that is gone leaves the
    // text empty and gives '?'.
    const std::size_t name_end = stat.rfind(')');
    const char state =
        name_end != std::string::npos && name_end + 2 < stat.size() ? stat[name_end + 2] : '?';
    std::ifstream wchan_file("/proc/" + std::to_string(pid) + "/wchan");
    std::string wchan;
    std::getline(wchan_file, wchan);
    return {state, wchan};
}

}  // namespace

ScratchDirectory::ScratchDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tonequil-e2e-XXXXXX";
    // mkdtemp overwrites the X's in place, so pattern holds the real name only after this call.
    if (mkdtemp(pattern.data()) == nullptr) fail("mkdtemp");
    path_ = pattern;
    std::filesystem::create_directory(path_ / "home");
}

ScratchDirectory::~ScratchDirectory() {
    // The overload with an error code does not throw for a failed removal, which in a destructor
    // would end the whole test process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::write_file(std::string_view name, std::string_view bytes) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file(name).string());
}

void ScratchDirectory::write_script(std::string_view name, std::string_view text) const {
    write_file(name, text);
    std::filesystem::permissions(file(name), std::filesystem::perms(0755));
}

// A file that cannot be opened reads as an empty string; has_file() tells a missing file from an
// empty one.
std::string ScratchDirectory::read_file(std::string_view name) const {
    std::ifstream in(file(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool ScratchDirectory::has_file(std::string_view name) const {
    return std::filesystem::exists(file(name));
}

PtySession::PtySession(const ScratchDirectory& directory, LaunchOptions options)
    : terminal_(options.rows, options.columns, options.utf8_terminal), answers_(options.answers) {
    // The emulator's answers (cursor position reports, device attributes)
    // go back to the program as a terminal's would.
    terminal_.on_answer = [this](std::string_view answer) {
        if (answers_) write_to_terminal(answer.data(), answer.size());
    };
    if (options.private_sequences == PrivateSequences::ReadAsPublic) private_as_public_.emplace();
    start(directory, options);
}

PtySession::~PtySession() {
    // Once reaped, the pid may belong to another process, so nothing is killed then.
    if (child_ > 0 && !exit_status_) {
        // The program and whatever it started are in its own process group.
        kill(-child_, SIGKILL);
        // The group exists only after the child has called setsid(); a child that has not got that
        // far is reached by its own pid.
        kill(child_, SIGKILL);
        int status = 0;
        while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    close_descriptor(master_);
    close_descriptor(slave_);
    close_descriptor(output_pipe_);
}

// The emulator changes first, so that it is ready for whatever the program draws when the kernel
// tells it of the new size with SIGWINCH.
void PtySession::resize(int rows, int columns) {
    terminal_.resize(rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (ioctl(master_, TIOCSWINSZ, &size) != 0) fail("TIOCSWINSZ");
}

void PtySession::start(const ScratchDirectory& directory, const LaunchOptions& options) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows());
    size.ws_col = static_cast<unsigned short>(columns());
    // The parent keeps the slave side open too, until the destructor. That lets modes_now() work
    // after the program has ended, and keeps the master from reporting a hangup when the program
    // closes its side.
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) fail("openpty");
    set_close_on_exec(master_);
    set_close_on_exec(slave_);
    // read_available() reads until nothing is left and write_to_terminal() watches a deadline; a
    // blocking master would hold up both.
    set_non_blocking(master_);
    if (tcgetattr(slave_, &modes_before_) != 0) fail("tcgetattr");
    if (!options.typed_before_start.empty()) {
        const std::string& typed = options.typed_before_start;
        write_to_terminal(typed.data(), typed.size());
        // Taken in by the terminal's cooked modes before the program runs:
        // every line is complete and waits to be read.
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        int queued = 0;
        // In cooked mode FIONREAD counts only finished lines, so typed text whose last line lacks
        // its end keeps this loop going until the deadline.
        while (ioctl(slave_, FIONREAD, &queued) == 0 && queued < static_cast<int>(typed.size()) &&
               std::chrono::steady_clock::now() < deadline)
            usleep(1000);
    }

    int input_pipe[2] = {-1, -1};
    if (options.input == Input::Pipe && pipe2(input_pipe, O_CLOEXEC) != 0) fail("pipe");
    int output_fd = -1;
    if (options.output == Output::File) {
        output_file_ = directory.file("stdout.txt");
        output_fd = open(output_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (output_fd < 0) fail("open stdout.txt");
    } else if (options.output == Output::Pipe) {
        int output_pipe[2];
        if (pipe2(output_pipe, O_CLOEXEC) != 0) fail("pipe");
        output_pipe_ = output_pipe[0];
        set_non_blocking(output_pipe_);
        output_fd = output_pipe[1];
    }

    int error_fd = -1;
    if (options.error_output == ErrorOutput::File) {
        error_file_ = directory.file("stderr.txt");
        error_fd = open(error_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (error_fd < 0) fail("open stderr.txt");
    }

    // Everything the child needs is made before the fork.
    const std::string program = options.program.string();
    const std::string working_directory = directory.path().string();
    std::vector<std::string> environment = child_environment(directory, options);
    // argv and envp point into the strings of words and environment, so neither vector may change
    // after its loop.
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> words{program};
    words.insert(words.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int stdin_fd = options.input == Input::Pipe ? input_pipe[0] : slave_;
    const int stdout_fd = output_fd >= 0 ? output_fd : slave_;

    // Only root can take on another user's identity; an ordinary user's run goes on as that user.
    const bool drop_root = options.unprivileged && geteuid() == 0;

    child_ = fork();
    if (child_ < 0) fail("fork");
    if (child_ == 0) {
        // A session of its own with the pty as its controlling terminal, as
        // a terminal emulator starts a program.
        setsid();
        // Needs a session leader without a controlling terminal, hence after setsid().
        ioctl(slave_, TIOCSCTTY, 0);
        // The copies made by dup2 do not carry the close-on-exec flag, so 0, 1 and 2 survive
        // execve while the descriptors opened above vanish with it.
        dup2(stdin_fd, 0);
        dup2(stdout_fd, 1);
        dup2(error_fd >= 0 ? error_fd : slave_, 2);
        // Blocked and ignored signals are inherited through execve, so the test runner's settings
        // would otherwise change how the program reacts. SIGKILL and SIGSTOP refuse the change,
        // which does no harm.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int signal_number = 1; signal_number < NSIG; ++signal_number)
            signal(signal_number, SIG_DFL);
        // A forced crash leaves no core file behind.
        rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        // The statuses 125, 126 and 127 tell which step failed before the program ran. The
        // directory is entered after root is given up, so access to it is checked for the user the
        // program runs as.
        if (drop_root && !testing_support::become_nobody()) _exit(125);
        if (chdir(working_directory.c_str()) != 0) _exit(126);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }

    if (options.input == Input::Pipe) {
        // Written after the fork, because input larger than the pipe's buffer fits only while the
        // child is reading it.
        std::size_t done = 0;
        while (done < options.piped_input.size()) {
            const ssize_t n = write(input_pipe[1], options.piped_input.data() + done,
                                    options.piped_input.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        // The program sees the end of its input only when the last write end is closed.
        close(input_pipe[1]);
        close(input_pipe[0]);
    }
    // If the parent kept its copy of a pipe's write end, the read end would never report its end
    // and wait_for_exit() would run into its limit.
    if (output_fd >= 0) close(output_fd);
    if (error_fd >= 0) close(error_fd);
}

// Handles short writes, and waits in steps of 10 ms while the terminal's input queue is full. At
// the deadline or on another error the rest is dropped without a report, so a test notices it by
// what the screen fails to show.
void PtySession::write_to_terminal(const char* bytes, std::size_t length) {
    std::size_t done = 0;
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (done < length && std::chrono::steady_clock::now() < deadline) {
        const ssize_t n = write(master_, bytes + done, length - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd room{master_, POLLOUT, 0};
            poll(&room, 1, 10);
        } else {
            break;
        }
    }
}

void PtySession::send(std::string_view bytes) {
    write_to_terminal(bytes.data(), bytes.size());
}

void PtySession::send_signal(int signal_number) {
    // Goes to the program alone, not to its process group.
    if (child_ > 0 && !exit_status_) kill(child_, signal_number);
}

bool PtySession::read_available(int timeout_ms) {
    pollfd fds[2] = {{master_, POLLIN, 0}, {output_pipe_, POLLIN, 0}};
    const nfds_t count = output_pipe_ >= 0 ? 2 : 1;
    if (poll(fds, count, timeout_ms) <= 0) return false;
    bool got = false;
    char buffer[8192];
    for (;;) {
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) break;
        got = true;
        const std::string_view bytes(buffer, static_cast<std::size_t>(n));
        terminal_bytes_ += bytes;
        terminal_.feed(private_as_public_ ? private_as_public_->feed(bytes) : std::string(bytes));
    }
    while (output_pipe_ >= 0) {
        const ssize_t n = read(output_pipe_, buffer, sizeof buffer);
        if (n > 0) {
            got = true;
            piped_output_.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) close_descriptor(output_pipe_);  // every writer has gone
        break;
    }
    return got;
}

void PtySession::reap() {
    if (child_ <= 0 || exit_status_) return;
    int status = 0;
    // The raw status is kept; exit_code() and end_signal() decode it.
    if (waitpid(child_, &status, WNOHANG) == child_) exit_status_ = status;
}

// The condition is tested before the time, so it gets at least one try even with a limit of zero,
// and one more after the last read. It returns as soon as the condition holds, perhaps with output
// still unread.
bool PtySession::pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        reap();
        if (done()) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // Output wakes the wait at once; the short limit is for what no
        // descriptor reports (the process's end, its modes, its state).
        read_available(static_cast<int>(std::min<long>(left.count(), 5)));
    }
}

bool PtySession::wait_for_row(int row, std::string_view text, std::chrono::milliseconds limit) {
    return pump_until([&] { return row_text(row) == text; }, limit);
}

bool PtySession::wait_for_exit(std::chrono::milliseconds limit) {
    if (!pump_until([&] { return exited() && output_pipe_ < 0; }, limit)) return false;
    // The end may be seen before the last bytes written just before it
    // have been read: they are still in the terminal, and belong to the run.
    while (read_available(0)) {
    }
    return true;
}

bool PtySession::wait_for_raw_mode(std::chrono::milliseconds limit) {
    return pump_until([&] { return (modes_now().c_lflag & ICANON) == 0; }, limit);
}

bool PtySession::wait_until_waiting_for_input(std::chrono::milliseconds limit) {
    return pump_until(
        [&] {
            // A program that has ended will not wait for input again; the call then runs to its
            // limit and gives false.
            if (exited()) return false;
            const auto [state, wchan] = process_wait(child_);
            // Asleep in a kernel function such as poll_schedule_timeout counts, asleep in
            // pipe_write does not.
            return state == 'S' && (wchan.find("poll") != std::string::npos ||
                                    wchan.find("select") != std::string::npos ||
                                    wchan.find("read") != std::string::npos);
        },
        limit);
}

// Leaves the output unread on purpose: a program stuck writing to a full terminal stays stuck, and
// the result is false.
bool PtySession::wait_for_exit_unread(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        reap();
        if (exited()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        usleep(1000);
    }
}

// Found by exclusion: asleep, but in neither poll nor select. Other sleeps look the same, so the
// answer has meaning only where the program has no other reason to sleep.
bool PtySession::blocked_writing() const {
    if (exited()) return false;
    const auto [state, wchan] = process_wait(child_);
    return state == 'S' && wchan.find("poll") == std::string::npos &&
           wchan.find("select") == std::string::npos;
}

// Gives -1 both while the program runs and when a signal ended it; end_signal() tells these apart.
int PtySession::exit_code() const {
    return exit_status_ && WIFEXITED(*exit_status_) ? WEXITSTATUS(*exit_status_) : -1;
}

int PtySession::end_signal() const {
    return exit_status_ && WIFSIGNALED(*exit_status_) ? WTERMSIG(*exit_status_) : 0;
}

Cell PtySession::cell(int row, int column) const {
    using testing_support::Layer;
    const VTermScreenCell c = terminal_.cell(row, column);
    Cell result;
    result.glyph = terminal_.glyph(row, column);
    result.foreground = terminal_.pc_colour(c.fg, Layer::Foreground);
    result.background = terminal_.pc_colour(c.bg, Layer::Background);
    result.blink = c.attrs.blink != 0;
    return result;
}

// Trailing blanks are cut, so an empty row is "" and a text compared for equality must not end in
// a space.
std::string PtySession::row_text(int row) const {
    std::string text = terminal_.row_text(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Rows count from 1, which leaves 0 free for "not found". The topmost match wins.
int PtySession::row_starting_with(std::string_view start) const {
    for (int row = 1; row <= rows(); ++row)
        if (row_text(row).starts_with(start)) return row;
    return 0;
}

std::vector<std::pair<std::string, std::optional<std::string>>> dry_run_dialler_environment() {
    // This directory comes first in PATH, so its VOXIMARK is found before one of the same name in
    // the system's directories.
    const std::string dialler_directory =
        std::filesystem::path(VOXIMARK_BINARY).parent_path().string();
    return {{"PATH", dialler_directory + ":/usr/bin:/bin"},
            {"VOXIMARK_DRY_RUN", "1"},
            {"COMSPEC", std::nullopt}};
}

std::vector<std::string> PtySession::screen_rows() const {
    std::vector<std::string> result;
    for (int row = 1; row <= rows(); ++row) result.push_back(row_text(row));
    return result;
}

CursorPosition PtySession::cursor() const {
    return terminal_.cursor();
}

// Changes the emulated screen without adding to terminal_bytes_. A query among the bytes is still
// answered to the program if answers_ is set.
void PtySession::feed_emulator(std::string_view bytes) {
    terminal_.feed(bytes);
}

termios PtySession::modes_now() const {
    termios modes{};
    tcgetattr(slave_, &modes);
    return modes;
}

// With no reader left, the program's next write to the pipe fails with EPIPE or ends it by
// SIGPIPE. It also meets the pipe condition of wait_for_exit().
void PtySession::close_output_pipe() {
    close_descriptor(output_pipe_);
}

// A file is read as it stands now; a pipe gives only what has been pumped so far.
std::string PtySession::redirected_output() const {
    if (!output_file_.empty()) {
        std::ifstream in(output_file_, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return piped_output_;
}

std::string PtySession::error_output() const {
    std::ifstream in(error_file_, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string PtySession::dump() const {
    std::ostringstream out;
    const CursorPosition at = cursor();
    out << "emulated screen " << rows() << "x" << columns() << ", cursor at row " << at.row
        << " column " << at.column << (cursor_visible() ? " shown" : " hidden") << ", shape "
        << static_cast<int>(cursor_shape()) << ", bells " << bells() << ", program ";
    // Tested first, because end_signal() is 0 for a running program as well as for one that
    // exited.
    if (!exit_status_) {
        out << "running";
    } else if (end_signal() != 0) {
        out << "ended by signal " << end_signal();
    } else {
        out << "exited with status " << exit_code();
    }
    out << "\n";
    for (int row = 1; row <= rows(); ++row) {
        out << (row < 10 ? " " : "") << row << "|" << row_text(row) << "\n";
    }
    return out.str();
}

// Compares the four flag words only; control characters and line speeds may differ.
bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           a.c_cflag == b.c_cflag;
}

std::string describe_modes(const termios& modes) {
    std::ostringstream out;
    out << std::hex << "iflag 0x" << modes.c_iflag << " oflag 0x" << modes.c_oflag << " lflag 0x"
        << modes.c_lflag << " cflag 0x" << modes.c_cflag;
    return out.str();
}

}  // namespace e2e
