// What the user is told on standard error once the program has ended
// through the fatal-error handler or the fatal report: in the user's terms,
// what failed and, where it helps, what to do about it.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "values/run_error.hpp"

namespace app {

// What the hints say that differs from one system to another.
struct HintsOnThisSystem {
    // Where the printer echo writes when TONEQUIL_PRINTER is unset.
    std::string_view printer_by_default;
};

// One or two lines, without line ends: what failed, with the error's text
// and number; then a hint where one is known.
std::vector<std::string> explanation_of(const values::RunError& error,
                                        const HintsOnThisSystem& system);

// The explanations of the errors met on the way out, in order; an error
// explained in the same words as the one before is not told twice.
void explain_errors(std::ostream& out, const std::vector<values::RunError>& errors,
                    const HintsOnThisSystem& system);

// Notes that are no error, one line each, with the program's name.
void tell_notes(std::ostream& out, const std::vector<std::string>& lines);

}  // namespace app
