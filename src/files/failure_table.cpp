#include "files/failure_table.hpp"

#include <algorithm>
#include <cstring>

namespace files {

using values::ErrorNumber;
using values::FileAction;
using values::FileCause;
using values::FileFailure;

namespace {

constexpr auto kNotFound = ErrorNumber::FileNotFound;
constexpr auto kPath = ErrorNumber::PathNotFound;
constexpr auto kAccess = ErrorNumber::PathFileAccessError;
constexpr auto kDenied = ErrorNumber::PermissionDenied;
constexpr auto kTooMany = ErrorNumber::TooManyFiles;
constexpr auto kFull = ErrorNumber::DiskFull;

std::string missing_hint(const FileCause& file, FileRole role) {
    if (role == FileRole::WrittenByTheUser) {
        return "the program reads " + file.name + " from the directory it is started in, " +
               file.directory + ": put it there";
    }
    return file.name +
           " went away while the program was running (another copy deleting all "
           "entries does that); start the program again, which creates it";
}

std::string path_missing_hint(const FileCause& file, FileRole) {
    return "the program keeps " + file.name + " in the directory it is started in, and " +
           file.directory +
           " is no longer there: start the program again in a directory that "
           "exists";
}

std::string refused_hint(const FileCause& file, FileRole) {
    switch (file.action) {
        case FileAction::OpenForReading:
        case FileAction::Read:
            return "the program reads " + file.name + ": make it readable (chmod u+r " + file.name +
                   ")";
        case FileAction::OpenForWriting:
        case FileAction::Write:
            return "the program adds entries to " + file.name + ": make it writable (chmod u+w " +
                   file.name + ")";
        case FileAction::Create:
            return "the program keeps " + file.name +
                   " in the directory it is started in: start it in a directory you may write "
                   "to, or make " +
                   file.directory + " writable";
        case FileAction::Delete:
            return "deleting all entries removes " + file.name + ": it and " + file.directory +
                   " must be writable";
    }
    return {};
}

std::string read_only_hint(const FileCause& file, FileRole) {
    return "the program keeps " + file.name +
           " in the directory it is started in: start it in a directory you may write to, or "
           "make " +
           file.directory + " writable";
}

std::string not_regular_hint(const FileCause& file, FileRole role) {
    std::string hint = file.name + " must be a regular file (a symbolic link to one is fine)";
    if (!file.what_it_is.empty()) hint += ", not " + file.what_it_is;
    hint += ": ";
    if (role == FileRole::WrittenByTheUser) return hint + "put the file itself in its place";
    return hint + "move it away, and the program creates an empty " + file.name;
}

std::string in_use_hint(const FileCause& file, FileRole) {
    return "another program is using " + file.name +
           " and the system keeps it busy; start the program again once that program is done";
}

std::string lock_hint(const FileCause& file, FileRole) {
    return "another program, most likely a second tonequil adding an entry in " + file.directory +
           ", kept " + file.name + " locked; start the program again once it is done";
}

std::string no_room_hint(const FileCause& file, FileRole) {
    return "the file system that holds " + file.directory +
           " is full, or your quota on it is used up: make room (df -h " + file.directory +
           ") and start the program again";
}

std::string too_large_hint(const FileCause& file, FileRole) {
    return file.name + " has reached the largest file this system lets the program write " +
           "(see ulimit -f): raise the limit, or start afresh with a smaller " + file.name;
}

std::string descriptor_limit_hint(const FileCause&, FileRole) {
    return "the program may not open one more file: the limit of open files (ulimit -n) is "
           "reached, or the system's own; raise it (ulimit -n 1024, say) and start the program "
           "again";
}

std::string no_hint(const FileCause&, FileRole) {
    return {};
}

// The same number for every action.
constexpr std::array<ErrorNumber, kFileActions> always(ErrorNumber number) {
    return {number, number, number, number, number, number};
}

// The numbers of each row are in values::FileAction's order: open for
// reading, open for writing, create, read, write, delete. A refused open for
// reading is "File not found" unless it is one of the listed kinds, while
// the other actions fall back on "Path/File access error". "Too many files"
// stands for a directory with no room for one more file, so it only arises
// where a file is opened to be written.
const FailureRow kTable[] = {
    {FileFailure::Missing,
     {kNotFound, kNotFound, kPath, kAccess, kAccess, kNotFound},
     missing_hint},
    {FileFailure::PathMissing, {kPath, kPath, kPath, kAccess, kAccess, kPath}, path_missing_hint},
    {FileFailure::Refused, always(kAccess), refused_hint},
    {FileFailure::ReadOnlyFileSystem, always(kAccess), read_only_hint},
    {FileFailure::NotRegularFile, always(kAccess), not_regular_hint},
    {FileFailure::InUse, always(kDenied), in_use_hint},
    {FileFailure::LockNotGranted, always(kDenied), lock_hint},
    {FileFailure::NoRoom, {kNotFound, kTooMany, kTooMany, kAccess, kFull, kAccess}, no_room_hint},
    {FileFailure::TooLarge, {kNotFound, kAccess, kAccess, kAccess, kFull, kAccess}, too_large_hint},
    {FileFailure::DescriptorLimit,
     {kNotFound, kAccess, kAccess, kAccess, kAccess, kAccess},
     descriptor_limit_hint},
    {FileFailure::Exists, always(kAccess), no_hint},
    {FileFailure::Other, {kNotFound, kAccess, kAccess, kAccess, kAccess, kAccess}, no_hint},
};

const FailureRow& row_of(FileFailure failure) {
    for (const FailureRow& row : kTable) {
        if (row.failure == failure) return row;
    }
    return kTable[std::size(kTable) - 1];
}

}  // namespace

std::span<const FailureRow> failure_table() {
    return kTable;
}

ErrorNumber error_number_for(FileFailure failure, FileAction action) {
    return row_of(failure).numbers[static_cast<std::size_t>(action)];
}

void raise_failure(FileAction action, const FileError& error) {
    values::RunError failure = file_failure(action, error.failure);
    failure.cause.system_error = error.system_error;
    throw failure;
}

values::RunError file_failure(FileAction action, FileFailure failure) {
    values::RunError error{error_number_for(failure, action)};
    error.cause.file_failure = failure;
    // The file itself is noted on the error's way out; what was being done
    // with it is known here.
    error.cause.file = values::FileCause{};
    error.cause.file->action = action;
    return error;
}

std::string failure_reason(const values::ErrorCause& cause) {
    if (cause.file_failure == FileFailure::LockNotGranted) return "locked by another program";
    if (cause.file_failure == FileFailure::NotRegularFile && cause.file &&
        !cause.file->what_it_is.empty())
        return "Is " + cause.file->what_it_is;
    if (cause.system_error != 0) return std::strerror(cause.system_error);
    return {};
}

std::string failure_hint(const values::ErrorCause& cause, FileRole role) {
    if (cause.file_failure == FileFailure::None || !cause.file) return {};
    return row_of(cause.file_failure).hint(*cause.file, role);
}

}  // namespace files
