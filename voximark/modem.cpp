// Sending one command and reading lines until its result word or the deadline.

#include "voximark/modem.hpp"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "posix/retry.hpp"
#include "voximark/dial_plan.hpp"

namespace voximark {

namespace {

// A modem that babbles without line ends still yields lines, and memory stays bounded.
constexpr std::size_t kMaxLineLength = 256;

// Enough for any lines a modem sends between two commands; the flush drops a babbling
// modem's rest unread.
constexpr std::size_t kMaxEarlierBytes = 4096;

// A banner or a late reply is worth seeing; a flood of them would bury the report (and hold
// up the run on a reader who is slow), so past these few lines a step only counts the bytes.
constexpr int kIgnoredLinesShown = 2;

Reply lost(std::string reason) {
    return Reply{Reply::Kind::LineLost, ResultWord::Ok, reason};
}

Reply stopped() {
    return Reply{Reply::Kind::Interrupted, ResultWord::Ok, {}};
}

}  // namespace

Reply Modem::command(std::string_view command, std::chrono::milliseconds timeout,
                     Interruptible interruptible, OtherLines other_lines) {
    Reply reply = converse(command, timeout, interruptible, other_lines);
    if (ignored_bytes_ > 0 || flushed_unread_) {
        report_.more_ignored(ignored_bytes_, flushed_unread_);
    }
    ignored_bytes_ = 0;
    flushed_unread_ = false;
    ignored_lines_shown_ = 0;
    return reply;
}

Reply Modem::converse(std::string_view command, std::chrono::milliseconds timeout,
                      Interruptible interruptible, OtherLines other_lines) {
    drop_earlier_lines();
    const auto deadline = SteadyClock::now() + timeout;
    report_.sent(command);
    std::string bytes(command);
    bytes += kCommandEnd;
    if (auto failed = send(bytes, deadline, interruptible)) return *failed;

    const std::string echo = squeezed(command);
    for (;;) {
        while (auto line = take_line()) {
            const std::string key = squeezed(*line);
            if (key.empty()) continue;
            if (key == echo) {
                report_.received(*line, Received::Echo);
                continue;
            }
            const auto word = match_result(*line);
            // RING is an incoming call, not an answer to anything sent.
            if (!word || *word == ResultWord::Ring) {
                if (other_lines == OtherLines::Answer) {
                    report_.received(*line, Received::Answer);
                } else {
                    ignore(*line);
                }
                continue;
            }
            report_.received(*line, Received::Result);
            return Reply{Reply::Kind::Result, *word, *line};
        }
        if (auto failed = receive(deadline, interruptible)) {
            if (failed->kind == Reply::Kind::Silence) report_.silence(timeout);
            return *failed;
        }
    }
}

Modem::Wait Modem::wait_for(short events, SteadyClock::time_point deadline,
                            Interruptible interruptible) {
    std::array<pollfd, 2> fds{{{line_fd_, events, 0}, {stop_fd_, POLLIN, 0}}};
    const std::size_t count = interruptible == Interruptible::Yes ? 2 : 1;
    if (!poll_until(std::span(fds.data(), count), deadline)) return Wait::TimedOut;
    if (count == 2 && fds[1].revents != 0) return Wait::Stopped;
    return Wait::Ready;
}

std::optional<Reply> Modem::send(std::string_view bytes, SteadyClock::time_point deadline,
                                 Interruptible interruptible) {
    while (!bytes.empty()) {
        const auto written = posix::retry_on_interrupt(
            [&] { return ::write(line_fd_, bytes.data(), bytes.size()); });
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno != EAGAIN) {
            const std::string reason = std::strerror(errno);
            report_.line_lost(reason);
            return lost(reason);
        }
        // The output queue is full: with RTS/CTS on, a modem that never raises CTS ends here.
        switch (wait_for(POLLOUT, deadline, interruptible)) {
            case Wait::Ready:
                break;
            case Wait::Stopped:
                return stopped();
            case Wait::TimedOut:
                report_.note("the modem took no data");
                return Reply{Reply::Kind::Silence, ResultWord::Ok, {}};
        }
    }
    return std::nullopt;
}

std::optional<Reply> Modem::receive(SteadyClock::time_point deadline, Interruptible interruptible) {
    for (;;) {
        switch (wait_for(POLLIN, deadline, interruptible)) {
            case Wait::Ready:
                break;
            case Wait::Stopped:
                return stopped();
            case Wait::TimedOut:
                return Reply{Reply::Kind::Silence, ResultWord::Ok, {}};
        }
        const auto got = read_some();
        if (got > 0) return std::nullopt;
        if (got < 0 && errno == EAGAIN) continue;
        const std::string reason = got == 0 ? "the line was closed" : std::strerror(errno);
        report_.line_lost(reason);
        return lost(reason);
    }
}

// Appends what the line holds to pending_; the result and errno are read()'s, made again
// when a signal cut it short.
ssize_t Modem::read_some() {
    std::array<char, 256> buffer;
    const auto got =
        posix::retry_on_interrupt([&] { return ::read(line_fd_, buffer.data(), buffer.size()); });
    if (got > 0) pending_.append(buffer.data(), static_cast<std::size_t>(got));
    return got;
}

// Whatever the modem has sent by now answers no command still to come. Taken for the next
// command's reply, a late OK would shift every later reply by one, and the callback dial
// would go out while the pager was still being dialled, aborting that dial. What has
// arrived is reported, and the rest of the driver's input is flushed.
void Modem::drop_earlier_lines() {
    // The line is non-blocking, so this takes only what is there. A failed line is left for
    // the command's own write to find and report.
    while (pending_.size() < kMaxEarlierBytes) {
        const auto got = read_some();
        if (got <= 0) break;
    }
    // Stopped short by the bound, the read may have left more for the flush to drop.
    flushed_unread_ = pending_.size() >= kMaxEarlierBytes;
    ::tcflush(line_fd_, TCIFLUSH);
    while (auto line = take_line()) {
        if (!squeezed(*line).empty()) ignore(*line);
    }
    // The start of a line whose end the flush dropped.
    if (!squeezed(pending_).empty()) ignore(pending_);
    pending_.clear();
}

void Modem::ignore(const std::string& line) {
    if (ignored_lines_shown_ < kIgnoredLinesShown) {
        report_.received(line, Received::Ignored);
        ++ignored_lines_shown_;
    } else {
        ignored_bytes_ += line.size();
    }
}

std::optional<std::string> Modem::take_line() {
    const auto end = pending_.find_first_of("\r\n");
    if (end == std::string::npos) {
        if (pending_.size() < kMaxLineLength) return std::nullopt;
        std::string line = pending_.substr(0, kMaxLineLength);
        pending_.erase(0, kMaxLineLength);
        return line;
    }
    std::string line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    return line;
}

}  // namespace voximark
