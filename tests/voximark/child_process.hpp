// VOXIMARK run as a child process with its output captured.
#pragma once

#include <sys/types.h>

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
          RunAs run_as = RunAs::Self);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // Reads the report until it holds `text`; false if the report ended first.
    bool read_until(const std::string& text);
    void send_signal(int signal_number);
    ChildResult finish();

  private:
    bool read_some();

    pid_t pid_ = -1;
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
