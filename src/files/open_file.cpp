/*
 * Ties an open file to the source or appender that works on its descriptor, and remembers the
 * device and inode that identify it. Which of the two is held decides the mode. An append has to
 * end in close(), or destruction restores the file.
 */
#include "files/open_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include "files/file_lock.hpp"
#include "files/regular_file.hpp"
#include "files/system_calls.hpp"

namespace files {

OpenFile::OpenFile(FileHandle fd, const struct stat& status, Access access)
    : fd_(std::move(fd)),
      device_(status.st_dev),
      inode_(status.st_ino),
      access_(std::move(access)) {}

std::unique_ptr<OpenFile> OpenFile::for_reading(std::string_view name) {
    OpenedFile file = open_regular_file(name, O_RDONLY, values::FileAction::OpenForReading);
    CharacterSource source(file.handle.get());
    return std::unique_ptr<OpenFile>(new OpenFile(std::move(file.handle), file.status, source));
}

std::unique_ptr<OpenFile> OpenFile::for_appending(std::string_view name) {
    // Where writing starts is found under the lock, which another copy of
    // the program appending at the same time waits for.
    LockedFile file = open_locked_for_appending(name);
    Appender appender(file.handle.get());
    return std::unique_ptr<OpenFile>(
        new OpenFile(std::move(file.handle), file.status, std::move(appender)));
}

OpenFile::~OpenFile() {
    // This body runs before fd_ is destroyed, so the handle is still held while restore() works.
    if (mode() == OpenMode::Appending && !append_completed_) appender().restore();
}

bool OpenFile::is_file(std::string_view name) const {
    const std::string path(name);
    struct stat status {};
    // An inode number is unique only within its device, so both must match.
    return system_calls().stat(path.c_str(), &status) == 0 && status.st_dev == device_ &&
           status.st_ino == inode_;
}

void OpenFile::close() {
    if (mode() == OpenMode::Appending) {
        // If finish() throws, the flag stays false and the destructor calls restore().
        appender().finish();
        append_completed_ = true;
    }
    fd_.reset();
}

}  // namespace files
