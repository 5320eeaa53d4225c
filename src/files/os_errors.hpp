// How the operating system's failures become the run-time errors of the
// text files. The mapping lives in os_errors.cpp, in one place.
#pragma once

#include <string_view>

#include "values/run_error.hpp"

namespace files {

enum class FileOperation {
    OpenForReading,
    OpenForAppending,
    Read,   // taking bytes from a file open for reading
    Write,  // writing the transfer buffer out, or making it durable
    Delete,
};

// The error for the failure `error` (an errno value) of `operation` on the
// file called `name`.
values::ErrorNumber error_for(FileOperation operation, int error, std::string_view name);

[[noreturn]] void raise_os_error(FileOperation operation, int error, std::string_view name);

}  // namespace files
