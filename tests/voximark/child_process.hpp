// VOXIMARK run as a child process with its output captured.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace voximark_test {

struct ChildResult {
    int wait_status = 0;
    std::string out;
    std::string err;

    bool exited() const;
    int exit_status() const;    // -1 unless it exited
    int signal_number() const;  // 0 unless a signal ended it
    std::string last_line() const;
};

// Where the child's standard output goes: a pipe the test reads, one that is already full
// when the child starts, as a terminal nobody reads is, until the test reads it, or nowhere,
// standard input and output both closed.
enum class Output { Read, Full, Closed };

// Who the child runs as. Root may write in any directory, so a read-only lock directory
// only bites for a user: Unprivileged runs it as "nobody" when the tests run as root.
enum class RunAs { Self, Unprivileged };

// The lock directory children use unless their settings name one: a temporary directory of
// the test process, removed when it ends, so that no test leaves a lock in /var/lock.
const std::string& test_lock_dir();

// The built VOXIMARK as a child process with its own settings: the VOXIMARK_ variables of the
// test's environment are dropped and `settings` put in their place, over two defaults of the
// tests' own: the lock directory above, and no system log. If the child outlives a generous
// safety limit it is killed, so that a hanging dialler fails the test instead of hanging it.
class Child {
  public:
    Child(const std::vector<std::string>& args, const std::map<std::string, std::string>& settings,
          RunAs run_as = RunAs::Self, Output output = Output::Read);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // Reads the report until it holds `text`; false if the report ended first.
    bool read_until(const std::string& text);
    void send_signal(int signal_number);
    // Waits, reading nothing, until the child has stopped (or ended, which returns false).
    bool stops_within(std::chrono::milliseconds limit);
    // Waits, reading nothing, until the child has ended; finish() then reads what it wrote.
    bool ends_within(std::chrono::milliseconds limit);
    ChildResult finish();

  private:
    bool read_some();

    bool wait_for(int options, std::chrono::milliseconds limit);

    pid_t pid_ = -1;
    bool reaped_ = false;
    int out_fd_ = -1;
    int err_fd_ = -1;
    ChildResult result_;
    long long give_up_at_ms_ = 0;
};

// Runs VOXIMARK to the end.
ChildResult run_voximark(const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& settings = {},
                         RunAs run_as = RunAs::Self);

}  // namespace voximark_test
