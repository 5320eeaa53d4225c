// The files a run starts with, as the program's users write them.
#pragma once

#include <string>
#include <string_view>

namespace e2e {

// Own phone number 555-0100 on COM2, on two CR LF lines.
inline constexpr std::string_view kConfiguration = "555-0100\r\nCOM2\r\n";

// One line of DIALDIR.DIR, as the program appends it.
inline std::string directory_record(std::string_view name, std::string_view pager,
                                    std::string_view delay) {
    return "\"" + std::string(name) + "\" \"" + std::string(pager) + "\" \"" + std::string(delay) +
           "\"\r\n";
}

}  // namespace e2e
