#include "app/about_the_program.hpp"

#include <string_view>

#include "app/main_screen.hpp"

#ifndef TONEQUIL_VERSION
#error "the build passes the project's version as TONEQUIL_VERSION"
#endif

namespace app {
namespace {

constexpr std::string_view kUsageHead =
    R"(Usage: tonequil
       tonequil --help | --version

Tonequil is a pager dialling directory on a full-screen 80 x 25 colour
text console. It keeps up to 13 pager contacts and pages one of them
through the dialler VOXIMARK, which the command interpreter runs.
Start it in the directory that holds its files.

Files, in the current directory (both need CR LF line ends):
  TONEQUIL.CFG      your own phone number and the COM port; you write it:
)";
constexpr std::string_view kUsageFiles =
    R"(  DIALDIR.DIR       the entries, one line each: "name" "pager number" "delay"
                    (created empty when missing)

Environment:
)";
constexpr std::string_view kUsageDialler =
    R"(  VOXIMARK_*        the dialler's settings, see VOXIMARK(1)

Any other argument is ignored. )";

}  // namespace

std::optional<int> answer_about_the_program(int argc, const char* const* argv, std::ostream& out,
                                            const UsageOnThisSystem& system) {
    if (argc != 2) return std::nullopt;
    const std::string_view argument(argv[1]);
    if (argument == "--help") {
        out << kUsageHead << system.writing_the_configuration << kUsageFiles << system.environment
            << kUsageDialler << system.manual;
    } else if (argument == "--version") {
        // The project's version; the date is the one the title banner shows.
        out << "tonequil " TONEQUIL_VERSION " (" << kReleaseDateText << ")\n";
    } else {
        return std::nullopt;
    }
    out.flush();
    // An answer that could not be written is no success.
    return out ? 0 : 1;
}

}  // namespace app
