// The stop keys' way out of whatever the program is doing.
#pragma once

namespace console {

// Thrown by the stop keys (Ctrl+Break, Ctrl+C while editing, the end of
// redirected input). Only the program flow catches it.
struct StopRequested {};

}  // namespace console
