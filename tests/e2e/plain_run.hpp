// The built program run without a terminal: its input read from a file of
// key bytes (or closed), its output into a file (or closed), in a given
// directory. For runs that do not look at the screen as a terminal shows
// it, several of which may go at once in one directory.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace e2e {

struct PlainRunOptions {
    std::filesystem::path directory;
    // Key bytes, then the input's end; nothing: the input is closed.
    std::optional<std::string> keys = std::string();
    bool output_closed = false;
    bool error_output_closed = false;
};

class PlainRun {
  public:
    explicit PlainRun(const PlainRunOptions& options);
    ~PlainRun();
    PlainRun(const PlainRun&) = delete;
    PlainRun& operator=(const PlainRun&) = delete;

    // The exit status once the program has ended, or nothing when it was
    // still running after a generous deadline (it is then killed).
    std::optional<int> wait();
    // What the program wrote to its output.
    std::string output() const;

  private:
    std::filesystem::path directory_;
    std::filesystem::path keys_file_;
    std::filesystem::path output_file_;
    pid_t child_ = -1;
    std::optional<int> status_;
};

}  // namespace e2e
