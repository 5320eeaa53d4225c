// The report's queue and the thread that writes it out.

#include "voximark/report_output.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace voximark {

namespace {

using namespace std::chrono_literals;

// Far more than a run reports, so a reader that keeps up never makes the run wait.
constexpr std::size_t kMostQueuedBytes = 64 * 1024;
// A signal handler cannot wake a waiting thread, so a wait for room looks again this often.
constexpr auto kStopCheck = 20ms;
// After the hang-up the report gets this long to reach a reader before the run ends anyway.
constexpr auto kLastWords = 500ms;

}  // namespace

// Shared with the writing thread, which may outlive the stream buffer when it is given up
// while blocked on a reader that never reads.
struct ReportOutput::Queue {
    ReportWriter write;
    StopCheck stop_requested = nullptr;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> texts;
    std::size_t bytes = 0;  // queued or being written
    bool closing = false;
    bool failed = false;  // the descriptor took no more; the rest is dropped

    void write_out() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return !texts.empty() || closing; });
            if (texts.empty()) return;
            const std::string text = std::move(texts.front());
            texts.pop_front();
            const bool failing = failed;
            lock.unlock();
            const bool written = !failing && write(text);
            lock.lock();
            failed = !written;
            bytes -= text.size();
            changed.notify_all();
        }
    }
};

ReportOutput::ReportOutput(ReportWriter write, StopCheck stop_requested)
    : queue_(std::make_shared<Queue>()) {
    queue_->write = std::move(write);
    queue_->stop_requested = stop_requested;
    std::thread([queue = queue_] { queue->write_out(); }).detach();
}

ReportOutput::~ReportOutput() {
    finish(false);
}

void ReportOutput::finish(bool ending_by_signal) {
    if (finished_) return;
    finished_ = true;
    sync();
    std::unique_lock lock(queue_->mutex);
    queue_->closing = true;
    queue_->changed.notify_all();
    const auto written = [&] { return queue_->bytes == 0; };
    if (ending_by_signal) {
        queue_->changed.wait_for(lock, kLastWords, written);
    } else {
        queue_->changed.wait(lock, written);
    }
}

ReportOutput::int_type ReportOutput::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) line_ += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
}

std::streamsize ReportOutput::xsputn(const char* text, std::streamsize count) {
    line_.append(text, static_cast<std::size_t>(count));
    return count;
}

int ReportOutput::sync() {
    if (line_.empty()) return 0;
    std::string text = std::move(line_);
    line_.clear();
    std::unique_lock lock(queue_->mutex);
    while (queue_->bytes > 0 && queue_->bytes + text.size() > kMostQueuedBytes) {
        if (queue_->stop_requested()) return 0;
        queue_->changed.wait_for(lock, kStopCheck);
    }
    if (queue_->failed || queue_->closing) return 0;
    queue_->bytes += text.size();
    queue_->texts.push_back(std::move(text));
    queue_->changed.notify_all();
    return 0;
}

}  // namespace voximark
