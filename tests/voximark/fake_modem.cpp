// The fake modem's thread: reading command lines and answering them.

#include "voximark/fake_modem.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "posix/retry.hpp"

namespace voximark_test {

namespace {

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + " failed");
}

// Once the dialler has exited, what it wrote may still be on its way through the
// pseudo-terminal; this long a quiet spell means it has all arrived.
constexpr int kDrainQuietMs = 100;

}  // namespace

FakeModem::FakeModem(ModemScript script) : script_(std::move(script)) {
    master_fd_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    check(master_fd_ >= 0, "posix_openpt");
    // Close-on-exec everywhere: a dialler that inherited the master would keep the
    // "modem" plugged in after the fake had closed it.
    check(::fcntl(master_fd_, F_SETFD, FD_CLOEXEC) == 0, "fcntl");
    check(::grantpt(master_fd_) == 0, "grantpt");
    check(::unlockpt(master_fd_) == 0, "unlockpt");
    const char* name = ::ptsname(master_fd_);
    check(name != nullptr, "ptsname");
    slave_path_ = name;
    slave_fd_ = ::open(slave_path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    check(slave_fd_ >= 0, "open slave");
    int ends[2];
    check(::pipe2(ends, O_CLOEXEC) == 0, "pipe2");
    stop_read_ = ends[0];
    stop_write_ = ends[1];
    thread_ = std::thread([this] { serve(); });
}

FakeModem::~FakeModem() {
    finish();
    ::close(stop_read_);
    ::close(stop_write_);
    ::close(slave_fd_);
    close_master();
}

termios FakeModem::line_settings() const {
    termios settings{};
    ::tcgetattr(slave_fd_, &settings);
    return settings;
}

std::string FakeModem::finish() {
    if (thread_.joinable()) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(stop_write_, &byte, 1);
        thread_.join();
    }
    return received();
}

std::string FakeModem::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::string FakeModem::lock_file_name() const {
    const std::string_view pts = "/dev/pts/";
    if (!slave_path_.starts_with(pts)) throw std::runtime_error("not a /dev/pts line");
    return "LCK..pts_" + slave_path_.substr(pts.size());
}

std::string FakeModem::conversation() const {
    std::lock_guard lock(mutex_);
    return conversation_;
}

void FakeModem::serve() {
    while (master_fd_ >= 0) {
        std::array<pollfd, 2> fds{{{master_fd_, POLLIN, 0}, {stop_read_, POLLIN, 0}}};
        const int ready = ::poll(fds.data(), stopping_ ? 1 : 2, stopping_ ? kDrainQuietMs : -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return;  // quiet after a stop request: all is in
        if (!stopping_ && fds[1].revents != 0) {
            stopping_ = true;
            continue;
        }
        if (!read_master()) return;
        answer_waiting_commands();
    }
}

// Reads once from the master side and queues the command lines completed; false when the
// line has closed.
bool FakeModem::read_master() {
    for (;;) {
        std::array<char, 256> buffer;
        const auto got = ::read(master_fd_, buffer.data(), buffer.size());
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return false;
        const std::string_view bytes(buffer.data(), static_cast<std::size_t>(got));
        {
            std::lock_guard lock(mutex_);
            received_ += bytes;
        }
        for (char c : bytes) {
            if (c != '\r') {
                partial_ += c;
                continue;
            }
            std::string line = std::exchange(partial_, {});
            // Like a Hayes modem, it acts only on lines that start with AT: anything else
            // would be, say, its own replies echoed back by a line in cooked mode.
            if (line.rfind("AT", 0) != 0 && line.rfind("at", 0) != 0) continue;
            log("> " + line);
            commands_.push_back(std::move(line));
        }
        return true;
    }
}

// Answers the queued commands in order and sends the replies in one burst.
void FakeModem::answer_waiting_commands() {
    std::string replies;
    while (!commands_.empty() && master_fd_ >= 0) {
        const std::string command = std::move(commands_.front());
        commands_.pop_front();
        if (!stopping_) answer(command, replies);
    }
    write_master(replies);
}

void FakeModem::answer(const std::string& command, std::string& replies) {
    if (script_.echo) replies += command + "\r";
    if (!script_.unplug_on.empty() && command == script_.unplug_on) {
        write_master(std::exchange(replies, {}));
        close_master();
        return;
    }
    std::vector<const ModemScript::Answer*> listed;
    for (const auto& answer : script_.answers) {
        if (answer.command == command) listed.push_back(&answer);
    }
    const ModemScript::Answer* scripted = nullptr;
    if (!listed.empty()) {
        std::size_t& times = times_answered_[command];
        scripted = listed[std::min(times, listed.size() - 1)];
        ++times;
    }
    if (scripted && scripted->delay.count() > 0) {
        // The echo goes out as the characters come in; the reply only once the work is done.
        write_master(std::exchange(replies, {}));
        busy_for(scripted->delay);
    }
    const std::string& reply = scripted ? scripted->reply : script_.otherwise;
    if (reply.empty()) return;
    log("< " + reply);
    replies += "\r\n" + reply + "\r\n";
}

// Sits out the delay, then takes in whatever arrived meanwhile. A stop request cuts the
// delay short, so that finishing never waits for it.
void FakeModem::busy_for(std::chrono::milliseconds delay) {
    pollfd stop{stop_read_, POLLIN, 0};
    while (::poll(&stop, 1, static_cast<int>(delay.count())) < 0 && errno == EINTR) {
    }
    for (;;) {
        pollfd line{master_fd_, POLLIN, 0};
        if (::poll(&line, 1, 0) <= 0 || (line.revents & POLLIN) == 0 || !read_master()) return;
    }
}

void FakeModem::log(const std::string& entry) {
    std::lock_guard lock(mutex_);
    conversation_ += entry + "\n";
}

void FakeModem::write_master(const std::string& bytes) {
    std::string_view rest = bytes;
    while (!rest.empty() && master_fd_ >= 0) {
        const auto written = posix::retry_on_interrupt(
            [&] { return ::write(master_fd_, rest.data(), rest.size()); });
        if (written <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool same_line_settings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && ::cfgetispeed(&a) == ::cfgetispeed(&b) &&
           ::cfgetospeed(&a) == ::cfgetospeed(&b) && a.c_cc[VMIN] == b.c_cc[VMIN] &&
           a.c_cc[VTIME] == b.c_cc[VTIME];
}

void FakeModem::close_master() {
    if (master_fd_ >= 0) ::close(master_fd_);
    master_fd_ = -1;
}

}  // namespace voximark_test
