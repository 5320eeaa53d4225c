/*
 * Forks a child that gives up root's rights if it has them, runs the test body and sends the names
 * of failed checks back through a pipe. The parent reads the pipe to its end, then reaps the child
 * and adds a line if it died or exited without an explanation. An empty text therefore means
 * success.
 */
#include "support/unprivileged_child.hpp"

#include "support/nobody.hpp"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

namespace testing_support {

namespace {

// A write may take only part of the text, so the loop drops what went out and continues. On an
// error it gives up, and the exit status still tells the parent of the failure.
void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// The child never returns into the test framework: whatever happens, it
// ends here, so that an exception cannot run the rest of the suite again
// inside the child.
[[noreturn]] void run_body(const std::function<void(ChildChecks&)>& body, int report_fd) {
    ChildChecks checks;
    try {
        if (geteuid() == 0) {
            // The working directory must stay usable by the user "nobody".
            chmod(".", 0777);
            if (!become_nobody()) checks.expect(false, "could not drop root's rights");
        }
        // A failed drop has already recorded a failure, so the body never runs with root's rights.
        if (checks.failures().empty()) body(checks);
    } catch (const std::exception& error) {
        checks.expect(false, std::string("the body threw: ") + error.what());
    } catch (...) {
        checks.expect(false, "the body threw something other than std::exception");
    }
    // Failures are sent once, after the body has returned or thrown. A body that kills the process
    // loses the ones gathered so far.
    write_all(report_fd, checks.failures());
    _exit(checks.failures().empty() ? 0 : 1);
}

}  // namespace

void ChildChecks::expect(bool holds, std::string_view what) {
    if (holds) return;
    failures_ += what;
    // The newline makes even an unnamed failed check leave the text non-empty.
    failures_ += '\n';
}

ChildOutcome run_in_child(const std::function<void(ChildChecks&)>& body) {
    int report[2];
    if (pipe(report) != 0) return {std::string("pipe: ") + std::strerror(errno)};
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return {std::string("fork: ") + std::strerror(errno)};
    }
    if (child == 0) {
        close(report[0]);
        run_body(body, report[1]);
    }
    // Without this the parent's own write end would keep the read loop from ever seeing the end.
    close(report[1]);
    ChildOutcome outcome;
    char bytes[512];
    for (;;) {
        const ssize_t got = read(report[0], bytes, sizeof bytes);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        outcome.failures.append(bytes, static_cast<std::size_t>(got));
    }
    close(report[0]);

    int status = 0;
    pid_t waited;
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited < 0) return {outcome.failures + "waitpid: " + std::strerror(errno) + '\n'};
    if (!WIFEXITED(status)) {
        outcome.failures += "the child did not exit normally\n";
    } else if (WEXITSTATUS(status) != 0 && outcome.failures.empty()) {
        // Reached, for instance, when the body calls _exit(3) itself. With failures already listed
        // the status would add nothing.
        outcome.failures +=
            "the child exited with status " + std::to_string(WEXITSTATUS(status)) + '\n';
    }
    return outcome;
}

}  // namespace testing_support
