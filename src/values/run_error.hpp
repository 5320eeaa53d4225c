// Run-time errors: the one error type of the program, carrying the error
// number and its text from the one table below. They are thrown where a
// failure happens and caught only by the program flow's fatal-error handler.
#pragma once

#include <string_view>

#include "values/error_cause.hpp"

namespace values {

enum class ErrorNumber {
    IllegalFunctionCall = 5,
    OutOfMemory = 7,
    SubscriptOutOfRange = 9,
    DeviceFault = 25,
    BadFileNameOrNumber = 52,
    FileNotFound = 53,
    BadFileMode = 54,
    FileAlreadyOpen = 55,
    DiskFull = 61,
    InputPastEndOfFile = 62,
    TooManyFiles = 67,
    PermissionDenied = 70,
    PathFileAccessError = 75,
    PathNotFound = 76,
};

// The text that belongs to an error number.
std::string_view error_text(ErrorNumber number);

struct RunError {
    ErrorNumber number;
    // What the layers on the error's way knew about it (see error_cause.hpp).
    ErrorCause cause = {};

    std::string_view text() const { return error_text(number); }
};

}  // namespace values
