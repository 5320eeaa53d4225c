// Waiting on the stop event until the time is up.

#include "voximark/win32/sleeper.hpp"

namespace voximark {

bool StoppableSleeper::sleep_for(std::chrono::seconds duration) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    return ::WaitForSingleObject(stop_event_, static_cast<DWORD>(ms)) != WAIT_OBJECT_0;
}

}  // namespace voximark
