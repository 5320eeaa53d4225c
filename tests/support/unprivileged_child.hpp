// Runs a piece of a test in a child process, without root's rights when
// the tests run as root (so that file modes and resource limits bite as
// they do for a user). The child's result is its exit status.
#pragma once

#include <functional>

namespace testing_support {

// Returns the child's exit status, or -1 when it did not exit normally.
int run_in_child(const std::function<int()>& body);

}  // namespace testing_support
