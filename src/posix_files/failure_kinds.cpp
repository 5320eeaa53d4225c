#include "posix_files/failure_kinds.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <optional>

#include "posix_files/path_directory.hpp"

namespace posix_files {

using values::FileFailure;

namespace {

struct Kind {
    FileFailure failure;
    std::initializer_list<int> errors;
};

// Every value no kind lists is "other".
const Kind kKinds[] = {
    {FileFailure::Missing, {ENOENT}},
    {FileFailure::PathMissing, {ENOTDIR}},
    {FileFailure::Refused, {EACCES, EPERM}},
    {FileFailure::ReadOnlyFileSystem, {EROFS}},
    {FileFailure::NotRegularFile, {EISDIR, ENXIO, ENODEV}},
    {FileFailure::InUse, {EBUSY, ETXTBSY, EAGAIN}},
    {FileFailure::NoRoom, {ENOSPC, EDQUOT}},
    {FileFailure::TooLarge, {EFBIG, EOVERFLOW}},
    {FileFailure::DescriptorLimit, {EMFILE, ENFILE}},
    {FileFailure::Exists, {EEXIST}},
};

// True when the directory part of `path` does not exist (or is no
// directory); a name without one lies in the current directory.
bool directory_in_path_missing(const std::string& path, SystemCalls& calls) {
    const std::optional<std::string> directory = directory_part(path);
    if (!directory) return false;
    struct stat status {};
    if (calls.stat(directory->c_str(), &status) != 0) return errno == ENOENT || errno == ENOTDIR;
    return !S_ISDIR(status.st_mode);
}

}  // namespace

files::FileError failure_of(int error, const std::string& path, bool creating, SystemCalls& calls) {
    if (error == ENOENT && (creating || directory_in_path_missing(path, calls)))
        return {FileFailure::PathMissing, error};
    for (const Kind& kind : kKinds) {
        if (std::find(kind.errors.begin(), kind.errors.end(), error) != kind.errors.end())
            return {kind.failure, error};
    }
    return {FileFailure::Other, error};
}

}  // namespace posix_files
