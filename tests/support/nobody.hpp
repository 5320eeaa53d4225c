// Becoming the user "nobody" in a child of a test that runs as root, so
// that file modes and limits bite as they do for a user. Root's extra
// groups go first: kept, a directory writable by group 0 would stay
// writable to the child.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace testing_support {

inline constexpr uid_t kNobody = 65534;

inline bool become_nobody() {
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

// Empty when a test running as root can run `program` as "nobody" (in
// `directory`, when one is named), else why not, for the test to skip with.
// A checkout under a directory closed to other users (mode 0700, as /root
// and mktemp -d give) keeps "nobody" from reaching the built programs.
// Without root's rights nothing is dropped, so nothing stands in the way.
inline std::string why_nobody_cannot_run(const std::string& program,
                                         const std::string& directory = {}) {
    if (::geteuid() != 0) return {};
    const pid_t child = ::fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        if (!become_nobody()) ::_exit(2);
        if (::access(program.c_str(), X_OK) != 0) ::_exit(3);
        ::_exit(directory.empty() || ::access(directory.c_str(), X_OK) == 0 ? 0 : 4);
    }
    int status = 0;
    pid_t waited;
    while ((waited = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited < 0 || !WIFEXITED(status)) return "the check as user nobody did not finish";
    switch (WEXITSTATUS(status)) {
        case 0:
            return {};
        case 2:
            return "cannot become user nobody";
        case 3:
            return "user nobody cannot reach " + program +
                   " (a directory on its path is closed to other users)";
        default:
            return "user nobody cannot enter " + directory;
    }
}

}  // namespace testing_support
