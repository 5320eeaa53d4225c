// WriteFile until the text is out.

#include "voximark/win32/report_writer.hpp"

#include <algorithm>
#include <cstddef>

namespace voximark {

bool write_all_to(HANDLE output, std::string_view text) {
    if (output == nullptr || output == INVALID_HANDLE_VALUE) return false;
    while (!text.empty()) {
        DWORD written = 0;
        // Long text goes in pieces: 150,000 bytes as 65,536, 65,536 and 18,928 if each write takes
        // its whole piece.
        const auto count = static_cast<DWORD>(std::min<std::size_t>(text.size(), 65536));
        // A write that succeeds with 0 bytes counts as failure, or the loop would never end.
        if (!::WriteFile(output, text.data(), count, &written, nullptr) || written == 0) {
            return false;
        }
        text.remove_prefix(written);
    }
    return true;
}

}  // namespace voximark
