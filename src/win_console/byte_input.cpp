#include "win_console/byte_input.hpp"

#include <mutex>
#include <thread>

namespace win_console {

struct ByteInput::Shared {
    std::mutex mutex;
    std::string bytes;
    bool ended = false;
    // Manual reset: set while there is something to take.
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

namespace {

void read_until_end(HANDLE input, const std::shared_ptr<ByteInput::Shared>& shared) {
    char buffer[4096];
    for (;;) {
        DWORD count = 0;
        const BOOL read = ReadFile(input, buffer, sizeof buffer, &count, nullptr);
        const std::lock_guard<std::mutex> lock(shared->mutex);
        // A pipe whose writer closed it, a file at its end, or an input
        // that cannot be read any more: every key from then on is Break.
        if (!read || count == 0) {
            shared->ended = true;
            SetEvent(shared->ready);
            return;
        }
        shared->bytes.append(buffer, count);
        SetEvent(shared->ready);
    }
}

}  // namespace

ByteInput::ByteInput(HANDLE input) : shared_(std::make_shared<Shared>()) {
    // The thread keeps its own share of the state: it outlives this
    // object when the program ends while it waits in a read.
    std::thread(read_until_end, input, shared_).detach();
}

HANDLE ByteInput::ready() const {
    return shared_->ready;
}

std::string ByteInput::take(bool& ended) {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    std::string bytes = std::move(shared_->bytes);
    shared_->bytes.clear();
    ended = shared_->ended;
    if (!ended) ResetEvent(shared_->ready);
    return bytes;
}

}  // namespace win_console
