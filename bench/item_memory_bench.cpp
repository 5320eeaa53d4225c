// How much memory one long item costs: the peak resident set of the
// program over a run that starts, shows the main screen and quits, and
// over one that adds an entry before quitting, with a directory whose one
// entry has a 100 MB name, beside the same runs with an ordinary one-entry
// directory. An item should cost at most its own size once, so the long
// runs' peaks should stay within 1.2 x the field above the ordinary ones.
//
// Each run starts the built program in an 80 x 25 pseudo-terminal whose
// output goes to libvterm (which answers the program's queries), types
// what the run needs once the prompt it waits for shows, and takes the
// peak from the finished child's resource usage.
//
// A program run on demand (make bench): it prints figures and asserts
// nothing; it fails only when it cannot run. Another build of the program
// may be named as the one argument, to compare.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench_run.hpp"
#include "support/vterm_screen.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::VtermScreen;

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr int kPromptRow = 22;
constexpr std::size_t kFieldBytes = 100'000'000;
constexpr auto kStepLimit = std::chrono::seconds(60);

struct Failure {
    std::string what;
};

// One thing to wait for on the prompt row, then the keys to type.
struct Step {
    std::string_view shown;
    std::string_view keys;
};

// Peak resident set in KiB of one run through `steps`.
long peak_of_run(const char* program, const std::filesystem::path& directory,
                 const std::vector<Step>& steps) {
    winsize size{};
    size.ws_row = kRows;
    size.ws_col = kColumns;
    int master = -1;
    const std::string home_entry = "HOME=" + (directory / "home").string();
    const char* argv[] = {program, nullptr};
    const char* envp[] = {"PATH=/usr/bin:/bin", "TERM=xterm-256color", "LANG=C.UTF-8",
                          home_entry.c_str(), nullptr};
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) throw Failure{"forkpty"};
    if (pid == 0) {
        if (chdir(directory.c_str()) != 0) _exit(126);
        execve(program, const_cast<char**>(argv), const_cast<char**>(envp));
        _exit(127);
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    VtermScreen terminal(kRows, kColumns);
    terminal.on_answer = [&](std::string_view answer) { bench::write_all(master, answer); };

    char buffer[8192];
    bool ended = false;
    for (const Step& step : steps) {
        const Clock::time_point limit = Clock::now() + kStepLimit;
        while (terminal.row_text(kPromptRow).find(step.shown) == std::string::npos) {
            if (Clock::now() > limit) throw Failure{"no \"" + std::string(step.shown) + "\""};
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) throw Failure{"the program ended early"};
            terminal.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        }
        if (!bench::write_all(master, step.keys)) throw Failure{"cannot type"};
    }
    // Drain until the program closes its side.
    while (!ended) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) break;
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) ended = true;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) throw Failure{"wait4"};
    close(master);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw Failure{"the run did not end well"};
    return usage.ru_maxrss;
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw Failure{"cannot write " + path.string()};
}

// The directory with one entry whose name is `name`.
void write_directory(const std::filesystem::path& directory, std::string_view name) {
    std::string record = "\"";
    record.append(name);
    record.append("\" \"555-0134\" \"Default\"\r\n");
    write_file(directory / "DIALDIR.DIR", record);
}

double megabytes(long kibibytes) {
    return static_cast<double>(kibibytes) * 1024.0 / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    const char* program = argc > 1 ? argv[1] : TONEQUIL_BINARY;
    char pattern[] = "/tmp/tonequil-item-memory-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return EXIT_FAILURE;
    }
    const std::filesystem::path directory = pattern;
    const std::vector<Step> start{{"Tonequil Command:", "q\r"}};
    const std::vector<Step> add{{"Tonequil Command:", "a\r"},
                                {"Name", "Bob Carter\r"},
                                {"Pager Number", "555-0178\r"},
                                {"Delay", "\r"},
                                {"Tonequil Command:", "q\r"}};
    try {
        std::filesystem::create_directory(directory / "home");
        write_file(directory / "TONEQUIL.CFG", "5550100\r\nCOM1\r\n");
        write_directory(directory, "Ann Baker");
        const long ordinary_start = peak_of_run(program, directory, start);
        const long ordinary_add = peak_of_run(program, directory, add);
        write_directory(directory, std::string(kFieldBytes, 'x'));
        const long long_start = peak_of_run(program, directory, start);
        write_directory(directory, std::string(kFieldBytes, 'x'));
        const long long_add = peak_of_run(program, directory, add);

        const double field = static_cast<double>(kFieldBytes) / 1e6;
        std::printf("peak resident set, one entry (MB)\n");
        std::printf("%-8s %10s %16s %14s\n", "run", "ordinary", "100 MB name", "extra / field");
        std::printf("%-8s %10.1f %16.1f %14.2f\n", "start", megabytes(ordinary_start),
                    megabytes(long_start), (megabytes(long_start - ordinary_start)) / field);
        std::printf("%-8s %10.1f %16.1f %14.2f\n", "add", megabytes(ordinary_add),
                    megabytes(long_add), (megabytes(long_add - ordinary_add)) / field);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "item_memory_bench: %s\n", failure.what.c_str());
        std::filesystem::remove_all(directory);
        return EXIT_FAILURE;
    }
    std::filesystem::remove_all(directory);
    return EXIT_SUCCESS;
}
