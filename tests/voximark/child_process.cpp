// Starting the built VOXIMARK with chosen settings and collecting its output.

#include "voximark/child_process.hpp"

#include "support/nobody.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

// Forks and executes the program under test with a controlled environment, and gathers its two
// output streams through pipes. The constructor starts the process and fixes one deadline for all
// later reads; read_some moves whatever has arrived into the result, and read_until and finish are
// loops around it. wait_for follows the process state separately and records when the process has
// been reaped, so that finish and the destructor do not wait for it again. Calling finish ends the
// use of a Child, since it gives up the process id.
extern char** environ;

namespace voximark_test {

namespace {

constexpr long long kSafetyLimitMs = 30'000;

// The steady clock keeps deadlines right when the system time is changed during a test.
long long now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Made on first use, removed with whatever is left in it when the test process ends.
class TemporaryDirectory {
  public:
    TemporaryDirectory() {
        std::string name = "/tmp/voximark-locks-XXXXXX";
        // mkdtemp replaces the X's inside the string itself, so name holds the real path
        // afterwards.
        if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        // A child running as "nobody" must reach the lock directories inside.
        ::chmod(name.c_str(), 0755);
        path = name;
    }
    ~TemporaryDirectory() {
        // Takes failures as an error code, because an exception leaving a destructor would end the
        // test process.
        std::error_code removed;
        std::filesystem::remove_all(path, removed);
    }
    std::string path;
};

// The pointers borrow the strings' own buffers, so the vector passed in must outlive the result
// and stay unchanged. The closing null is the end mark execve looks for.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Fills the pipe to its smallest size, so that a child's first report line finds no room.
void fill(int write_end) {
    ::fcntl(write_end, F_SETPIPE_SZ, 4096);
    const int flags = ::fcntl(write_end, F_GETFL);
    ::fcntl(write_end, F_SETFL, flags | O_NONBLOCK);
    const std::string filler(4096, '\n');
    // Ends when a write returns -1 because the pipe is full; without O_NONBLOCK that write would
    // hang, as nobody is reading yet. The newlines stay in the pipe and later come out ahead of
    // the child's own output.
    while (::write(write_end, filler.data(), filler.size()) > 0) {
    }
    // The child shares this setting; it must find its output blocking, as a terminal is.
    ::fcntl(write_end, F_SETFL, flags);
}

}  // namespace

const std::string& test_lock_dir() {
    static const TemporaryDirectory directory;
    return directory.path;
}

bool ChildResult::exited() const {
    return WIFEXITED(wait_status);
}

int ChildResult::exit_status() const {
    return exited() ? WEXITSTATUS(wait_status) : -1;
}

int ChildResult::signal_number() const {
    return WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
}

// Trailing newlines are dropped first, so "a\nb\n\n" gives "b"; text without a newline is returned
// whole.
std::string ChildResult::last_line() const {
    std::string text = out;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const auto start = text.rfind('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

Child::Child(const std::vector<std::string>& args,
             const std::map<std::string, std::string>& settings, RunAs run_as, Output output) {
    std::vector<std::string> argv{VOXIMARK_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envp;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // Settings from the tester's own environment are left out, so only those chosen here reach
        // the child.
        if (std::strncmp(*entry, "VOXIMARK_", 9) != 0) envp.emplace_back(*entry);
    }
    std::map<std::string, std::string> all_settings{{"VOXIMARK_LOCK_DIR", test_lock_dir()},
                                                    {"VOXIMARK_SYSLOG", "0"}};
    // Assigning by name lets a caller replace a default: VOXIMARK_SYSLOG given as "1" takes the
    // place of "0" and is passed once.
    for (const auto& [name, value] : settings) all_settings[name] = value;
    for (const auto& [name, value] : all_settings) envp.push_back(name + "=" + value);
    const bool drop_root = run_as == RunAs::Unprivileged && ::geteuid() == 0;
    // Built before the fork because allocating memory is not async-signal-safe in the child.
    auto argv_pointers = pointers(argv);
    auto envp_pointers = pointers(envp);

    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2 failed");
    }
    if (output == Output::Full) fill(out[1]);
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Only async-signal-safe calls between fork and exec: the fake modem's thread runs.
        // A process group of its own, whose parent is in another group of the session, is
        // never orphaned, so a stop the child asks for is taken wherever the tests run.
        ::setpgid(0, 0);
        if (output == Output::Closed) {
            ::close(STDIN_FILENO);
            ::close(STDOUT_FILENO);
        } else {
            ::dup2(out[1], STDOUT_FILENO);
        }
        ::dup2(err[1], STDERR_FILENO);
        // _exit skips static destructors, so a child that fails here does not remove the lock
        // directory its parent still uses. Status 126 means the change of user failed, 127 that
        // execve did.
        if (drop_root && !testing_support::become_nobody()) ::_exit(126);
        ::execve(argv_pointers[0], argv_pointers.data(), envp_pointers.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    out_fd_ = out[0];
    err_fd_ = err[0];
    give_up_at_ms_ = now_ms() + kSafetyLimitMs;
}

Child::~Child() {
    // A pid_ of -1 must never reach kill, which would then signal every process it may.
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (out_fd_ >= 0) ::close(out_fd_);
    if (err_fd_ >= 0) ::close(err_fd_);
}

bool Child::read_some() {
    // poll ignores negative descriptors, so a stream that has already ended can keep its place in
    // the array.
    std::array<pollfd, 2> fds{{{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}}};
    const long long left = give_up_at_ms_ - now_ms();
    if (left <= 0) {
        ::kill(pid_, SIGKILL);
        result_.err += "[test: VOXIMARK killed after the safety limit]";
        return false;
    }
    // An interrupted poll falls through and returns true, so the caller tries again; a timeout
    // does too, and the next call then finds no time left and kills the child.
    const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(left));
    if (ready < 0 && errno != EINTR) return false;
    for (std::size_t i = 0; i < fds.size() && ready > 0; ++i) {
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        std::array<char, 4096> buffer;
        const auto got = ::read(fds[i].fd, buffer.data(), buffer.size());
        std::string& into = i == 0 ? result_.out : result_.err;
        if (got > 0) {
            into.append(buffer.data(), static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            // End of file or a real read error closes this stream only; the other is still read
            // until it ends as well.
            int& fd = i == 0 ? out_fd_ : err_fd_;
            ::close(fd);
            fd = -1;
        }
    }
    return out_fd_ >= 0 || err_fd_ >= 0;
}

// Searches everything collected since the start, so text that came with an earlier read matches at
// once. Error output is drained meanwhile, which keeps the child from blocking on a full pipe.
bool Child::read_until(const std::string& text) {
    while (result_.out.find(text) == std::string::npos) {
        if (out_fd_ < 0 || !read_some()) return result_.out.find(text) != std::string::npos;
    }
    return true;
}

void Child::send_signal(int signal_number) {
    ::kill(pid_, signal_number);
}

bool Child::wait_for(int options, std::chrono::milliseconds limit) {
    const long long until = now_ms() + limit.count();
    for (;;) {
        int status = 0;
        // WNOHANG turns the wait into a check every 10 ms, made at least once even with a limit of
        // zero.
        const pid_t changed = ::waitpid(pid_, &status, options | WNOHANG);
        if (changed == pid_) {
            // A stopped child still exists, so it is not marked as reaped and must be waited for
            // later.
            if (WIFSTOPPED(status)) return true;
            result_.wait_status = status;
            reaped_ = true;
            return true;
        }
        if (changed < 0 && errno != EINTR) return false;
        if (now_ms() >= until) return false;
        ::usleep(10'000);
    }
}

bool Child::stops_within(std::chrono::milliseconds limit) {
    // wait_for also succeeds when the child ends, and reaped_ tells that apart from a stop.
    return wait_for(WUNTRACED, limit) && !reaped_;
}

bool Child::ends_within(std::chrono::milliseconds limit) {
    return wait_for(0, limit) && reaped_;
}

ChildResult Child::finish() {
    // Reads to the end before waiting, since a child blocked on a full pipe would never exit.
    while ((out_fd_ >= 0 || err_fd_ >= 0) && read_some()) {
    }
    if (!reaped_) ::waitpid(pid_, &result_.wait_status, 0);
    pid_ = -1;
    return result_;
}

ChildResult run_voximark(const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& settings, RunAs run_as) {
    return Child(args, settings, run_as).finish();
}

}  // namespace voximark_test
