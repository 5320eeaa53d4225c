// System calls that a signal may interrupt before they have done anything:
// they are simply made again.
#pragma once

#include <cerrno>

namespace posix {

// Makes the call until it succeeds or fails with an error other than EINTR;
// returns its last result, with errno as that call left it.
template <typename Call>
auto retry_on_interrupt(Call&& call) {
    for (;;) {
        auto result = call();
        if (result >= 0 || errno != EINTR) return result;
    }
}

}  // namespace posix
