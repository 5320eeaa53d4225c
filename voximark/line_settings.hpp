// How the serial line to the modem is set up, and what its close does while DTR is down.
#pragma once

#include <functional>

namespace voximark {

struct LineSettings {
    unsigned speed = 9600;
    bool rtscts = false;
};

// What closing does while it holds DTR down. By default it waits long enough for the modem
// to take the drop as a hang-up; a test passes its own to look at the line then.
using DtrDownHold = std::function<void()>;

}  // namespace voximark
