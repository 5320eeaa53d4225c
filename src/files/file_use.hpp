// The way every operation uses a file: the caller has opened it, `use`
// does the reading or the writing, and the file is closed afterwards, also
// when `use` fails (the failure then goes on after the close).
#pragma once

#include <type_traits>

#include "files/text_files.hpp"

namespace files {

template <typename Use>
auto use_then_close(FileTable& files, int number, Use&& use) -> std::invoke_result_t<Use> {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Use>>) {
            use();
            files.close(number);
        } else {
            auto result = use();
            files.close(number);
            return result;
        }
    } catch (...) {
        // A close that failed has freed the number already; this does
        // nothing then.
        files.close(number);
        throw;
    }
}

}  // namespace files
