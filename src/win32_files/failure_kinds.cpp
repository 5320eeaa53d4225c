#include "win32_files/failure_kinds.hpp"

#include <algorithm>
#include <cerrno>
#include <initializer_list>

namespace win32_files {

using values::FileFailure;

namespace {

struct Kind {
    FileFailure failure;
    // The C runtime's errno of the same meaning, for the reason's words.
    int runtime_error;
    std::initializer_list<DWORD> errors;
};

// Every code no kind lists is "other". A directory is refused with
// ERROR_ACCESS_DENIED by the open itself; the open tells it apart.
const Kind kKinds[] = {
    {FileFailure::Missing, ENOENT, {ERROR_FILE_NOT_FOUND}},
    {FileFailure::PathMissing,
     ENOENT,
     {ERROR_PATH_NOT_FOUND, ERROR_BAD_NETPATH, ERROR_BAD_NET_NAME, ERROR_INVALID_DRIVE,
      ERROR_DIRECTORY}},
    {FileFailure::Refused, EACCES, {ERROR_ACCESS_DENIED, ERROR_PRIVILEGE_NOT_HELD}},
    {FileFailure::ReadOnlyFileSystem, EROFS, {ERROR_WRITE_PROTECT}},
    {FileFailure::NotRegularFile, ENODEV, {ERROR_BAD_DEVICE, ERROR_NOT_READY}},
    {FileFailure::InUse,
     EBUSY,
     {ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION, ERROR_BUSY, ERROR_DRIVE_LOCKED,
      ERROR_USER_MAPPED_FILE}},
    {FileFailure::NoRoom, ENOSPC, {ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL}},
    {FileFailure::TooLarge, EFBIG, {ERROR_FILE_TOO_LARGE}},
    {FileFailure::DescriptorLimit, EMFILE, {ERROR_TOO_MANY_OPEN_FILES}},
    {FileFailure::Exists, EEXIST, {ERROR_FILE_EXISTS, ERROR_ALREADY_EXISTS}},
};

}  // namespace

files::FileError failure_of(DWORD error) {
    for (const Kind& kind : kKinds) {
        if (std::find(kind.errors.begin(), kind.errors.end(), error) != kind.errors.end())
            return {kind.failure, kind.runtime_error};
    }
    return {FileFailure::Other, 0};
}

}  // namespace win32_files
