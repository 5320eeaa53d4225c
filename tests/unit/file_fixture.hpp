// For the data files tests: each test runs in a fresh temporary directory
// (the program names its files relative to the current directory), with
// helpers to lay down byte fixtures, read files back, catch the run-time
// error an operation raises, and run a step in a child process.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "values/run_error.hpp"

namespace testing_support {

class InTemporaryDirectory : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "tonequil-files-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        std::filesystem::current_path(directory_);
    }

    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }

    static void write_file(const std::string& name, const std::string& bytes) {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out << bytes;
        ASSERT_TRUE(out.good()) << name;
    }

    static std::string file_bytes(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static bool file_exists(const std::string& name) { return std::filesystem::exists(name); }

    const std::filesystem::path& directory() const { return directory_; }

  private:
    std::filesystem::path previous_;
    std::filesystem::path directory_;
};

// The run-time error `action` raises, or nothing when it raises none.
template <typename Action>
std::optional<values::ErrorNumber> error_raised(Action&& action) {
    try {
        action();
    } catch (const values::RunError& error) {
        return error.number;
    }
    return std::nullopt;
}

// Runs `step` in a child process and gives back its exit status (or -1 when
// it did not exit normally), for steps that change process-wide limits or
// identities.
inline int exit_status_in_child(const std::function<int()>& step) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The child never returns into the test framework, which would run
        // the rest of the suite again inside it.
        try {
            ::_exit(step());
        } catch (...) {
            ::_exit(255);
        }
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A child's exit status for the error `action` raised: the error number,
// 0 for none.
template <typename Action>
int error_status(Action&& action) {
    const auto error = error_raised(std::forward<Action>(action));
    return error ? static_cast<int>(*error) : 0;
}

}  // namespace testing_support
