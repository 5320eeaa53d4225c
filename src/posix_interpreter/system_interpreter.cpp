// Runs a command line through the system command interpreter: the program
// named by the first environment entry spelled exactly "COMSPEC=", else
// /bin/sh, started as
//
//     INTERPRETER -c SCRIPT tonequil ARGUMENT...
//
// so that the script sees the arguments as "$1"... and "$@", untouched by
// the interpreter's parsing. The program waits for it to end and keeps its
// exit status in the form a shell gives it, so that a signal's end reads
// as 128 + the signal's number. The interpreter starts with every signal at its
// default; what this program does with Ctrl+C meanwhile is the terminal's
// business, which hands the terminal over around the run. A line whose
// output is discarded runs with its standard output and standard error on
// /dev/null.
#include "posix_interpreter/system_interpreter.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "posix/retry.hpp"

extern char** environ;

namespace posix_interpreter {

using interpreter::CommandLine;
using interpreter::InterpreterOutcome;
using interpreter::InterpreterOutput;
using interpreter::StartFailure;

namespace {

constexpr const char* kDefaultInterpreter = "/bin/sh";

struct InterpreterPath {
    std::string path;
    bool named_by_comspec;
};

// An empty COMSPEC names the interpreter "" too: it is taken as it stands.
InterpreterPath interpreter_path() {
    static constexpr std::string_view kEntry = "COMSPEC=";
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        std::string_view text(*entry);
        if (text.substr(0, kEntry.size()) == kEntry)
            return {std::string(text.substr(kEntry.size())), true};
    }
    return {kDefaultInterpreter, false};
}

// "$?" as a shell would set it for the process that ended with `status`.
int shell_status(int status) {
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

// While the interpreter runs, SIGCHLD is at its default: a SIGCHLD ignored
// by whoever started this program would let the system reap the child by
// itself, and its status would be lost.
class ChildSignalAtDefault {
  public:
    ChildSignalAtDefault() {
        struct sigaction at_default {};
        at_default.sa_handler = SIG_DFL;
        sigemptyset(&at_default.sa_mask);
        sigaction(SIGCHLD, &at_default, &before_);
    }
    ~ChildSignalAtDefault() { sigaction(SIGCHLD, &before_, nullptr); }
    ChildSignalAtDefault(const ChildSignalAtDefault&) = delete;
    ChildSignalAtDefault& operator=(const ChildSignalAtDefault&) = delete;

  private:
    struct sigaction before_ {};
};

// Ctrl+Z during the hand-off stops the whole job, the interpreter with it,
// while this program does not stop: nobody would continue the interpreter
// then, and the program would wait for it for good. A child seen stopped is
// continued at once (the project's dialler hangs up before it stops, and
// once continued ends as interrupted).
int wait_for_end(pid_t child) {
    for (;;) {
        int status = 0;
        if (posix::retry_on_interrupt([&] { return waitpid(child, &status, WUNTRACED); }) != child)
            return 0;
        if (!WIFSTOPPED(status)) return shell_status(status);
        kill(child, SIGCONT);
    }
}

}  // namespace

InterpreterOutcome SystemInterpreter::run(const CommandLine& line) {
    const InterpreterPath interpreter = interpreter_path();
    const std::string& path = interpreter.path;
    std::vector<std::string> words{path};
    // An empty line starts the interpreter for interactive use.
    if (!line.script.empty()) {
        words.push_back("-c");
        words.push_back(line.script);
        if (!line.arguments.empty()) {
            words.push_back("tonequil");
            words.insert(words.end(), line.arguments.begin(), line.arguments.end());
        }
    }
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // The interpreter starts with every signal at its default and none
    // blocked, whatever this program ignores or handles.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    posix_spawn_file_actions_t descriptors;
    posix_spawn_file_actions_init(&descriptors);
    if (line.output == InterpreterOutput::Discarded) {
        posix_spawn_file_actions_addopen(&descriptors, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&descriptors, STDOUT_FILENO, STDERR_FILENO);
    }

    const ChildSignalAtDefault child_signal;
    pid_t child = -1;
    const int failure =
        posix_spawn(&child, path.c_str(), &descriptors, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&descriptors);
    posix_spawnattr_destroy(&attributes);
    if (failure != 0) {
        start_failure_ =
            StartFailure{path, interpreter.named_by_comspec, failure, kDefaultInterpreter, "-c"};
        return failure == ENOMEM || failure == EAGAIN ? InterpreterOutcome::OutOfMemory
                                                      : InterpreterOutcome::NotStarted;
    }
    exit_status_ = wait_for_end(child);
    return InterpreterOutcome::Ran;
}

}  // namespace posix_interpreter
