// How long the hang-ups wait on the modem, the same on every system.
#pragma once

#include <chrono>

namespace voximark {

// A Hayes modem takes a DTR drop shorter than S25 (0.05 s by default) for a glitch and
// ignores it; a quarter of a second is safely longer and still a short wait at the end.
inline constexpr std::chrono::milliseconds kDtrDropHold{250};

// After a fault the program cannot read the modem's answer, so ATH0 gets this long before
// DTR drops as well.
inline constexpr std::chrono::milliseconds kFaultHangUpReply{1000};

}  // namespace voximark
