// The operating system's failures and the run-time errors they become:
//
//   failure (errno)                        open for     open for     read   write  delete
//                                          reading      appending
//   ENOENT  no such file                   53 or 76*    76           -      -      53 or 76*
//   ENOTDIR a directory in the name is     76           76           -      -      76
//           not a directory
//   EACCES, EPERM, EROFS, EISDIR           75           75           75     75     75
//           access refused, a read-only
//           file system, a directory
//   EAGAIN, EWOULDBLOCK, ETXTBSY, EBUSY    70           70           70     70     70
//           locked or in use elsewhere
//   ENOSPC, EDQUOT  no room                53           67           75     61     75
//   EFBIG   the file-size limit            53           75           75     61     75
//   anything else (EIO, ELOOP, EMFILE,     53           75           75     75     75
//           ENAMETOOLONG, ...)
//
//   * 76 "Path not found" when a directory on the way to the file is
//     missing, 53 "File not found" when only the file itself is.
//
// A refused open for reading is "File not found" unless it is one of the
// listed kinds, while the other operations fall back on "Path/File access
// error". "Too many files" stands for a directory with no room for one
// more file, so it only arises where a file may be created.

#include "files/os_errors.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "files/system_calls.hpp"

namespace files {

using values::ErrorNumber;

namespace {

bool is_access_refused(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == EISDIR;
}

bool is_lock_conflict(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == ETXTBSY || error == EBUSY;
}

bool is_no_room(int error) {
    return error == ENOSPC || error == EDQUOT;
}

// True when the directory part of `name` does not exist (or is no
// directory); a name without one lies in the current directory.
bool directory_in_name_missing(std::string_view name) {
    const auto slash = name.find_last_of('/');
    if (slash == std::string_view::npos) return false;
    const std::string directory(slash == 0 ? std::string_view("/") : name.substr(0, slash));
    struct stat status {};
    if (system_calls().stat(directory.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    return !S_ISDIR(status.st_mode);
}

values::ErrorNumber missing_file_or_path(std::string_view name) {
    return directory_in_name_missing(name) ? values::ErrorNumber::PathNotFound
                                           : values::ErrorNumber::FileNotFound;
}

}  // namespace

values::ErrorNumber error_for(FileOperation operation, int error, std::string_view name) {
    if (is_access_refused(error)) return values::ErrorNumber::PathFileAccessError;
    if (is_lock_conflict(error)) return values::ErrorNumber::PermissionDenied;
    switch (operation) {
        case FileOperation::OpenForReading:
            if (error == ENOENT) return missing_file_or_path(name);
            if (error == ENOTDIR) return values::ErrorNumber::PathNotFound;
            return values::ErrorNumber::FileNotFound;
        case FileOperation::OpenForAppending:
            // Creating a file only fails with ENOENT when a directory on the
            // way is missing.
            if (error == ENOENT || error == ENOTDIR) return values::ErrorNumber::PathNotFound;
            if (is_no_room(error)) return values::ErrorNumber::TooManyFiles;
            return values::ErrorNumber::PathFileAccessError;
        case FileOperation::Read:
            return values::ErrorNumber::PathFileAccessError;
        case FileOperation::Write:
            if (is_no_room(error) || error == EFBIG) return values::ErrorNumber::DiskFull;
            return values::ErrorNumber::PathFileAccessError;
        case FileOperation::Delete:
            if (error == ENOENT) return missing_file_or_path(name);
            if (error == ENOTDIR) return values::ErrorNumber::PathNotFound;
            return values::ErrorNumber::PathFileAccessError;
    }
    return values::ErrorNumber::PathFileAccessError;
}

void raise_os_error(FileOperation operation, int error, std::string_view name) {
    values::RunError failure{error_for(operation, error, name)};
    failure.cause.system_error = error;
    throw failure;
}

}  // namespace files
