// What every kind of file failure (values::FileFailure, sorted by the file
// system where it happened) becomes: one error number for every file action
// and one hint for the user. The error's way to the fatal-error handler and
// the words the user is told afterwards both read this table.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "files/file_system.hpp"
#include "values/error_cause.hpp"
#include "values/run_error.hpp"

namespace files {

inline constexpr std::size_t kFileActions = 6;

// What a file is to the user, which is all the hints need to know of it:
// one the user writes and the program only reads, or one the program
// creates itself when it is missing.
enum class FileRole { WrittenByTheUser, KeptByTheProgram };

struct FailureRow {
    values::FileFailure failure;
    // The error number for each values::FileAction, in its order.
    std::array<values::ErrorNumber, kFileActions> numbers;
    // What the user can do, for the file and the action; empty when there
    // is nothing to say.
    std::string (*hint)(const values::FileCause& file, FileRole role);
};

std::span<const FailureRow> failure_table();

values::ErrorNumber error_number_for(values::FileFailure failure, values::FileAction action);

// The run-time error for the failure `error` of `action` (the file itself
// is noted on the error's way out).
[[noreturn]] void raise_failure(values::FileAction action, const FileError& error);

// The run-time error for a failure the files layer found itself: a lock
// not granted in time, or a file that is not a regular file.
values::RunError file_failure(values::FileAction action, values::FileFailure failure);

// The reason in the user's words: the system's own where it has one.
std::string failure_reason(const values::ErrorCause& cause);

// The hint of the failure's kind for a file of `role`, empty when it has
// none.
std::string failure_hint(const values::ErrorCause& cause, FileRole role);

}  // namespace files
