/*
 * Ties an open file's handle to either a reader or an appender, chosen at opening. An append
 * counts as complete only once close() gets through finish(). Until then, destruction has the
 * appender restore the file.
 */
#include "files/open_file.hpp"

#include "files/file_lock.hpp"
#include "files/regular_file.hpp"

namespace files {

OpenFile::OpenFile(FileHandle fd, const FileFacts& facts, Access access)
    : fd_(std::move(fd)), facts_(facts), access_(std::move(access)) {}

std::unique_ptr<OpenFile> OpenFile::for_reading(std::string_view name) {
    OpenedFile file = open_regular_file(name, files::Access::Read, Creation::OpenExisting,
                                        values::FileAction::OpenForReading);
    // Takes the handle's number before the move below leaves `file.handle` empty.
    CharacterSource source(file.handle.get());
    return std::unique_ptr<OpenFile>(new OpenFile(std::move(file.handle), file.facts, source));
}

std::unique_ptr<OpenFile> OpenFile::for_appending(std::string_view name) {
    // Where writing starts is found under the lock, which another copy of
    // the program appending at the same time waits for.
    LockedFile file = open_locked_for_appending(name);
    Appender appender(file.handle.get());
    return std::unique_ptr<OpenFile>(
        new OpenFile(std::move(file.handle), file.facts, std::move(appender)));
}

OpenFile::~OpenFile() {
    // Members are destroyed after this body, so the handle is still open during the restore.
    if (mode() == OpenMode::Appending && !append_completed_) appender().restore();
}

bool OpenFile::is_file(std::string_view name) const {
    const Outcome<FileFacts> there =
        file_system().facts_of(std::string(name), FileSystem::FollowLinks::Yes);
    // A failed lookup, such as a missing name, counts as no match.
    return !there.error && there.value.same_file(facts_);
}

void OpenFile::close() {
    if (mode() == OpenMode::Appending) {
        appender().finish();
        // Skipped when finish() throws, so the destructor still restores.
        append_completed_ = true;
    }
    fd_.reset();
}

}  // namespace files
