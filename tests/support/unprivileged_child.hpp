// Runs a piece of a test in a child process, without root's rights when
// the tests run as root (so that file modes and resource limits bite as
// they do for a user). The child's checks come back to the parent by name,
// so that a failing test says which one failed.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace testing_support {

// What the body in the child checks; each check that does not hold is
// reported to the parent under its name.
class ChildChecks {
  public:
    void expect(bool holds, std::string_view what);
    const std::string& failures() const { return failures_; }

  private:
    std::string failures_;
};

struct ChildOutcome {
    // Empty when the child ran its body to the end and every check held;
    // otherwise one line per failed check, or what went wrong with the
    // child itself.
    std::string failures;

    bool passed() const { return failures.empty(); }
};

ChildOutcome run_in_child(const std::function<void(ChildChecks&)>& body);

}  // namespace testing_support
