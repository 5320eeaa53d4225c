// Values a directory file or the configuration could hold that a command
// interpreter would act on if they were spliced into its line: each must
// reach the dialler as one argument, byte for byte, and run nothing.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

inline const std::vector<std::string> kHostileValues = {
    // The POSIX shell's own syntax.
    "555; touch pwned", "$(touch pwned)", "*", "a \"b\" 'c'", "", "`touch pwned`",
    // cmd.exe's: commands joined, output redirected, variables expanded,
    // quotes and backslashes as the C runtime splits arguments.
    "555 & echo pwned > pwned", "555|echo pwned>pwned", "%PATH%", "!PATH!", "^", "^^ ^&",
    "(echo pwned)>pwned", "<nul", "\"&echo pwned>pwned&\"", "a\\\"b", "trailing\\", "\\\\server",
    "\" \"", "a  b\tc"};

}  // namespace testing_support
