// The printer echo the program itself uses on this platform, for the tests
// that run the whole program: it writes to a file of the test's.
#pragma once

#include "terminal/printer_echo.hpp"

namespace testing_support {

using RealPrinter = terminal::PrinterEcho;

}  // namespace testing_support
