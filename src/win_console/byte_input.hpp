// Keys from a redirected input (a file or a pipe): its bytes, read on a
// thread of its own so that the key wait can wait for them, a Break and a
// timeout at once. A file is read ahead to its end; a pipe as it comes.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace win_console {

class ByteInput {
  public:
    // Starts reading `input`, which stays open for the rest of the run.
    explicit ByteInput(HANDLE input);
    ByteInput(const ByteInput&) = delete;
    ByteInput& operator=(const ByteInput&) = delete;

    // Signalled while bytes (or the input's end) are waiting to be taken.
    HANDLE ready() const;

    // The bytes that have come since the last call; `ended` says that
    // no byte comes after them.
    std::string take(bool& ended);

    // What the reading thread fills in.
    struct Shared;

  private:
    // Shared with the reading thread, which may still be waiting in a read
    // when the program ends.
    std::shared_ptr<Shared> shared_;
};

}  // namespace win_console
