/*
 * Runs the program in a child process with files, or nothing, at its standard descriptors, and
 * collects its exit status and output. The constructor writes the key file and prepares paths,
 * environment and arguments, then forks; the child only puts the descriptors in place and
 * executes. wait() polls for the end and keeps the status. The destructor calls it if no status is
 * known yet, because the files are removed only when the child is done with them. output() reads
 * the file afresh at each call, so it is complete only after wait().
 */
#include "e2e/plain_run.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>

namespace e2e {

namespace {

using namespace std::chrono_literals;

// Far more than a run of the program needs, even on a loaded machine.
constexpr auto kDeadline = 60s;

// Runs in the same directory keep their input and output apart.
std::string unique_stem() {
    // The process id keeps test processes apart and the atomic counter the runs within one: the
    // third run of process 812 gets ".run-812-2".
    static std::atomic<int> next{0};
    return ".run-" + std::to_string(::getpid()) + "-" + std::to_string(next++);
}

}  // namespace

PlainRun::PlainRun(const PlainRunOptions& options) : directory_(options.directory) {
    const std::string stem = unique_stem();
    output_file_ = directory_ / (stem + ".out");
    if (options.keys) {
        keys_file_ = directory_ / (stem + ".keys");
        std::ofstream out(keys_file_, std::ios::binary | std::ios::trunc);
        out << *options.keys;
        if (!out) throw std::runtime_error("cannot write " + keys_file_.string());
    }
    const std::string keys_path = keys_file_.string();
    const std::string output_path = output_file_.string();
    const std::string directory_path = directory_.string();
    // A small fixed environment, built before the fork: nothing of the
    // test's own (COMSPEC, TONEQUIL_PRINTER, the locale) reaches the
    // program; the sanitizers' settings pass through.
    std::vector<std::string> environment{"PATH=/usr/bin:/bin", "TERM=xterm-256color",
                                         "LANG=C.UTF-8"};
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name))
            environment.push_back(std::string(name) + "=" + value);
    }
    std::vector<char*> envp;
    // These pointers lead into the strings of environment, which must not change from here until
    // execve.
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    char* const argv[] = {const_cast<char*>(TONEQUIL_BINARY), nullptr};
    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("fork");
    if (child_ == 0) {
        if (::chdir(directory_path.c_str()) != 0) ::_exit(126);
        // Each standard descriptor is either put in place or left closed.
        const int wanted[3] = {
            options.keys ? ::open(keys_path.c_str(), O_RDONLY) : -1,
            options.output_closed
                ? -1
                : ::open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644),
            options.error_output_closed ? -1 : ::open("/dev/null", O_WRONLY),
        };
        for (int fd = 0; fd < 3; ++fd) {
            if (wanted[fd] >= 0 && ::dup2(wanted[fd], fd) != fd) ::_exit(126);
        }
        // A loop of its own, so that no source is closed before all three descriptors are in
        // place.
        for (int fd = 0; fd < 3; ++fd) {
            if (wanted[fd] > 2) ::close(wanted[fd]);
            if (wanted[fd] < 0) ::close(fd);
        }
        ::execve(TONEQUIL_BINARY, argv, envp.data());
        ::_exit(127);
    }
}

PlainRun::~PlainRun() {
    if (!status_) wait();
    std::error_code ignored;
    if (!keys_file_.empty()) std::filesystem::remove(keys_file_, ignored);
    std::filesystem::remove(output_file_, ignored);
}

std::optional<int> PlainRun::wait() {
    // A pid that has been waited for may be given to another process, so it is not asked about
    // twice. After a timeout child_ is -1 and status_ empty, and later calls return nothing at
    // once.
    if (status_ || child_ < 0) return status_;
    const auto give_up = std::chrono::steady_clock::now() + kDeadline;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(child_, &status, WNOHANG);
        if (done == child_) {
            // Follows the shell's convention: exit status 3 gives 3, an end by signal 11 gives
            // 139.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return status_;
        }
        if (done < 0 && errno != EINTR) return std::nullopt;
        if (std::chrono::steady_clock::now() >= give_up) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, &status, 0);
            child_ = -1;
            return std::nullopt;
        }
        std::this_thread::sleep_for(5ms);
    }
}

std::string PlainRun::output() const {
    std::ifstream in(output_file_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace e2e
