// Writing and reading the line without blocking, and poll() for the waits between.

#include "voximark/posix/modem_line.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <span>
#include <utility>

#include "posix/retry.hpp"
#include "voximark/posix/deadline_poll.hpp"

namespace voximark {

namespace {

// Moves bytes over a non-blocking descriptor: send() writes first and waits only when nothing was
// taken, while receive() waits first and then reads once. Both wait through wait_for(), which can
// watch the stop descriptor too, and hand its verdict back as a LineEvent.
LineEvent lost(std::string reason) {
    return LineEvent{LineEvent::Kind::Lost, std::move(reason)};
}

}  // namespace

PosixModemLine::Wait PosixModemLine::wait_for(short events, SteadyClock::time_point deadline,
                                              Interruptible interruptible) {
    std::array<pollfd, 2> fds{{{line_fd_, events, 0}, {stop_fd_, POLLIN, 0}}};
    // A stop descriptor stays readable once a stop was asked for, so an uninterruptible wait must
    // leave it out or it would end at once.
    const std::size_t count = interruptible == Interruptible::Yes ? 2 : 1;
    if (!poll_until(std::span(fds.data(), count), deadline)) return Wait::TimedOut;
    // Checked before the line, so a stop wins when both are ready.
    if (count == 2 && fds[1].revents != 0) return Wait::Stopped;
    return Wait::Ready;
}

LineEvent PosixModemLine::send(std::string_view bytes, SteadyClock::time_point deadline,
                               Interruptible interruptible) {
    while (!bytes.empty()) {
        const auto written = posix::retry_on_interrupt(
            [&] { return ::write(line_fd_, bytes.data(), bytes.size()); });
        if (written > 0) {
            // A short write is normal: if 4 of 10 bytes were taken, the other 6 are tried at once,
            // without a wait.
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno != EAGAIN) return lost(std::strerror(errno));
        // The output queue is full.
        switch (wait_for(POLLOUT, deadline, interruptible)) {
            case Wait::Ready:
                break;
            case Wait::Stopped:
                return {LineEvent::Kind::Stopped, {}};
            case Wait::TimedOut:
                return {LineEvent::Kind::TimedOut, {}};
        }
    }
    return {};
}

LineEvent PosixModemLine::receive(std::string& into, SteadyClock::time_point deadline,
                                  Interruptible interruptible) {
    for (;;) {
        switch (wait_for(POLLIN, deadline, interruptible)) {
            case Wait::Ready:
                break;
            case Wait::Stopped:
                return {LineEvent::Kind::Stopped, {}};
            case Wait::TimedOut:
                return {LineEvent::Kind::TimedOut, {}};
        }
        const auto got = read_some(into);
        if (got > 0) return {};
        // Nothing was there after all; the next wait keeps the same deadline, so retries don't
        // extend it.
        if (got < 0 && errno == EAGAIN) continue;
        return lost(got == 0 ? "the line was closed" : std::strerror(errno));
    }
}

// Appends what the line holds; the result and errno are read()'s, made again when a signal
// cut it short.
long PosixModemLine::read_some(std::string& into) {
    std::array<char, 256> buffer;
    const auto got =
        posix::retry_on_interrupt([&] { return ::read(line_fd_, buffer.data(), buffer.size()); });
    if (got > 0) into.append(buffer.data(), static_cast<std::size_t>(got));
    return got;
}

// The line is non-blocking, so this takes only what is there.
void PosixModemLine::take_arrived(std::string& into, std::size_t most) {
    // A threshold, not a cap: with `most` at 300 and 299 bytes held, one more read can bring the
    // total to 555.
    while (into.size() < most) {
        if (read_some(into) <= 0) break;
    }
}

// Discards bytes received but not yet read; output still queued is kept.
void PosixModemLine::drop_input() {
    ::tcflush(line_fd_, TCIFLUSH);
}

}  // namespace voximark
