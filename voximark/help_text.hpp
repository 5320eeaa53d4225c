// What --help and --version print.
#pragma once

#include <string>

#include "voximark/system_traits.hpp"

namespace voximark {

// The settings it names are the ones the system has, with its own defaults.
std::string help_text(const SystemTraits& traits);

// "VOXIMARK (Tonequil) 1.00": the project's version, which the build passes in.
std::string version_text();

}  // namespace voximark
