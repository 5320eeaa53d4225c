// How the console writes a single-precision number: a sign character (a
// space or "-"), then at most 7 significant digits in the plain form or
// the exponent form. Print number adds one space after it.
#pragma once

#include <string>

namespace values {

// " 1", "-2.5", " .5", " 1.234568E+07", " 1.5E-07", " 0".
std::string format_number(float value);

}  // namespace values
