// Becoming the user "nobody" in a child of a test that runs as root, so
// that file modes and limits bite as they do for a user. Root's extra
// groups go first: kept, a directory writable by group 0 would stay
// writable to the child.
#pragma once

#include <grp.h>
#include <unistd.h>

namespace testing_support {

inline constexpr uid_t kNobody = 65534;

inline bool become_nobody() {
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

}  // namespace testing_support
