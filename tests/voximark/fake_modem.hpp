// A modem on a pseudo-terminal that answers from a script.
#pragma once

#include <termios.h>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace voximark_test {

// How the fake modem answers. Every command it gets is looked up in `answers`; a command
// listed more than once gets those answers in turn, the last one from then on, and a
// command not listed gets `otherwise`. An empty reply is silence.
struct ModemScript {
    struct Answer {
        std::string command;  // as sent, without the CR
        std::string reply;    // result line(s), sent framed in CR LF as a V1 modem does
        // How long the modem is busy with the command (resetting, dialling) before it
        // replies. What arrives meanwhile is answered once it is done, in the same burst,
        // as a busy modem takes in characters and works through them afterwards.
        std::chrono::milliseconds delay{};
    };
    std::vector<Answer> answers{};
    std::string otherwise = "OK";
    bool echo = false;        // echo each command line back before answering
    std::string unplug_on{};  // close the master side when this command arrives
};

// A modem on a pseudo-terminal: the dialler opens slave_path() as its COM port, and a thread
// on the master side records every byte and answers from the script. The fake keeps a
// descriptor of the slave open itself, so that the master stays usable while the dialler
// opens and closes the line, and so that tests can read the line settings afterwards.
class FakeModem {
  public:
    explicit FakeModem(ModemScript script);
    ~FakeModem();
    FakeModem(const FakeModem&) = delete;
    FakeModem& operator=(const FakeModem&) = delete;

    const std::string& slave_path() const { return slave_path_; }
    // The name serial programs give the line's UUCP lock file: /dev/pts/3 is LCK..pts_3.
    std::string lock_file_name() const;
    termios line_settings() const;
    int slave_fd() const { return slave_fd_; }

    // Takes in whatever the dialler sent that has not been read yet, stops answering, and
    // returns every byte received.
    std::string finish();
    // The bytes received so far, while the modem is still running.
    std::string received() const;
    // The conversation as the modem saw it, one line each: "> " and a command when it
    // arrived, "< " and a reply when it went out.
    std::string conversation() const;

  private:
    void serve();
    bool read_master();
    void answer_waiting_commands();
    void answer(const std::string& command, std::string& replies);
    void busy_for(std::chrono::milliseconds delay);
    void write_master(const std::string& bytes);
    void close_master();
    void log(const std::string& entry);

    ModemScript script_;
    int master_fd_ = -1;
    int slave_fd_ = -1;
    int stop_read_ = -1;
    int stop_write_ = -1;
    std::string slave_path_;
    mutable std::mutex mutex_;
    std::string received_;
    std::string conversation_;
    std::string partial_;               // the command line so far
    std::deque<std::string> commands_;  // received, not yet answered
    std::map<std::string, std::size_t> times_answered_;
    bool stopping_ = false;
    std::thread thread_;
};

// Whether two sets of line settings agree in everything the dialler changes.
bool same_line_settings(const termios& a, const termios& b);

}  // namespace voximark_test
