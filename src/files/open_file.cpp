#include "files/open_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "files/file_lock.hpp"
#include "files/os_errors.hpp"
#include "files/system_calls.hpp"
#include "values/run_error.hpp"

namespace files {

namespace {

struct stat status_of(int fd, FileOperation operation) {
    struct stat status {};
    if (system_calls().fstat(fd, &status) != 0) raise_os_error(operation, errno, {});
    return status;
}

}  // namespace

OpenFile::OpenFile(FileHandle fd, const struct stat& status, Access access)
    : fd_(std::move(fd)),
      device_(status.st_dev),
      inode_(status.st_ino),
      access_(std::move(access)) {}

std::unique_ptr<OpenFile> OpenFile::for_reading(std::string_view name) {
    const std::string path(name);
    FileHandle fd(open_retrying(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) raise_os_error(FileOperation::OpenForReading, errno, name);
    const struct stat status = status_of(fd.get(), FileOperation::OpenForReading);
    // A directory opens for reading but holds no text.
    if (S_ISDIR(status.st_mode)) {
        throw values::RunError{values::ErrorNumber::PathFileAccessError};
    }
    CharacterSource source(fd.get());
    return std::unique_ptr<OpenFile>(new OpenFile(std::move(fd), status, source));
}

std::unique_ptr<OpenFile> OpenFile::for_appending(std::string_view name) {
    // Where writing starts is found under the lock, which another copy of
    // the program appending at the same time waits for.
    LockedFile file = open_locked_for_appending(name);
    Appender appender(file.handle.get(), file.created);
    return std::unique_ptr<OpenFile>(
        new OpenFile(std::move(file.handle), file.status, std::move(appender)));
}

OpenFile::~OpenFile() {
    if (mode() == OpenMode::Appending && !append_completed_) appender().restore();
}

bool OpenFile::is_file(std::string_view name) const {
    const std::string path(name);
    struct stat status {};
    return system_calls().stat(path.c_str(), &status) == 0 && status.st_dev == device_ &&
           status.st_ino == inode_;
}

void OpenFile::close() {
    if (mode() == OpenMode::Appending) {
        appender().finish();
        append_completed_ = true;
    }
    fd_.reset();
}

}  // namespace files
