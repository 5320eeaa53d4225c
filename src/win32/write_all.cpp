/*
 * Sends the bytes in pieces of at most 65536, advancing by what each write reports.
 */
#include "win32/write_all.hpp"

#include <algorithm>
#include <cstddef>

namespace win32 {

bool write_all(HANDLE output, std::string_view bytes) {
    if (output == nullptr || output == INVALID_HANDLE_VALUE) return false;
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 16));
        // A successful write of nothing also ends it, or the loop could spin forever.
        if (!WriteFile(output, bytes.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace win32
