// Sending one command and reading lines until its result word or the deadline.

#include "voximark/modem.hpp"

#include <utility>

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

std::optional<Reply> Modem::send(std::string_view bytes, SteadyClock::time_point deadline,
                                 Interruptible interruptible) {
    LineEvent event = line_.send(bytes, deadline, interruptible);
    switch (event.kind) {
        case LineEvent::Kind::Done:
            return std::nullopt;
        case LineEvent::Kind::Stopped:
            return stopped();
        case LineEvent::Kind::TimedOut:
            report_.note("the modem took no data");
            return Reply{Reply::Kind::Silence, ResultWord::Ok, {}};
        case LineEvent::Kind::Lost:
            break;
    }
    report_.line_lost(event.reason);
    return lost(std::move(event.reason));
}

std::optional<Reply> Modem::receive(SteadyClock::time_point deadline, Interruptible interruptible) {
    LineEvent event = line_.receive(pending_, deadline, interruptible);
    switch (event.kind) {
        case LineEvent::Kind::Done:
            return std::nullopt;
        case LineEvent::Kind::Stopped:
            return stopped();
        case LineEvent::Kind::TimedOut:
            return Reply{Reply::Kind::Silence, ResultWord::Ok, {}};
        case LineEvent::Kind::Lost:
            break;
    }
    report_.line_lost(event.reason);
    return lost(std::move(event.reason));
}

// Whatever the modem has sent by now answers no command still to come. Taken for the next
// command's reply, a late OK would shift every later reply by one, and the callback dial
// would go out while the pager was still being dialled, aborting that dial. What has
// arrived is reported, and the rest of the driver's input is flushed.
void Modem::drop_earlier_lines() {
    line_.take_arrived(pending_, kMaxEarlierBytes);
    // Stopped short by the bound, the read may have left more for the flush to drop.
    flushed_unread_ = pending_.size() >= kMaxEarlierBytes;
    line_.drop_input();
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
