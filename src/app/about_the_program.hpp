// `tonequil --help` and `tonequil --version`: what the program is and which
// version, asked as the only argument. The answer is decided before any
// terminal is opened, so nothing is drawn and no file is touched; every
// other argument is ignored, as it always has been.
#pragma once

#include <optional>
#include <ostream>
#include <string_view>

namespace app {

// What the usage says that differs from one system to another: how the
// user writes the configuration there, the environment the program reads
// there, and where its manual is.
struct UsageOnThisSystem {
    std::string_view writing_the_configuration;
    std::string_view environment;
    std::string_view manual;
};

// The usage or the version on `out`, and the exit status (0, or 1 when it
// could not be written), when that is what the arguments ask for; nothing
// when the program is to run.
std::optional<int> answer_about_the_program(int argc, const char* const* argv, std::ostream& out,
                                            const UsageOnThisSystem& system);

}  // namespace app
