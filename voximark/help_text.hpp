// What --help and --version print.
#pragma once

#include <string>

namespace voximark {

std::string help_text();

// "VOXIMARK (Tonequil) 1.00": the project's version, which the build passes in.
std::string version_text();

}  // namespace voximark
