#include "files/file_lock.hpp"

#include <string>

#include "files/failure_table.hpp"
#include "files/regular_file.hpp"

namespace files {

namespace {

using values::FileAction;
using values::FileFailure;

// True once the lock is held, false when it was not granted within the
// wait; any other failure is a run-time error.
bool take_lock(const FileHandle& file, LockKind kind, FileAction action) {
    const Outcome<bool> locked = file_system().lock(file.get(), kind);
    if (locked.error) raise_failure(action, locked.error);
    return locked.value;
}

// True unless `path` has been removed or replaced since the file with
// `facts` was opened under it; the lock is then on a file nobody sees.
bool still_named(const std::string& path, const FileFacts& facts) {
    const Outcome<FileFacts> now = file_system().facts_of(path, FileSystem::FollowLinks::Yes);
    if (now.error) {
        return now.error.failure != FileFailure::Missing &&
               now.error.failure != FileFailure::PathMissing;
    }
    return now.value.same_file(facts);
}

// A file just created survives a crash only once its directory entry does.
void make_creation_durable(const FileHandle& file, const std::string& path) {
    if (const FileError error = file_system().flush(file.get()))
        raise_failure(FileAction::Create, error);
    if (const FileError error = file_system().flush_directory_entry(path))
        raise_failure(FileAction::Create, error);
}

// True when `path` is a symbolic link, which the open just made found
// pointing nowhere.
bool is_link(const std::string& path) {
    const Outcome<FileFacts> there = file_system().facts_of(path, FileSystem::FollowLinks::No);
    return !there.error && there.value.kind == FileKind::Link;
}

// Opens `path` for reading and writing, creating it when missing. Creating
// is exclusive, so of two copies creating at once one creates and the
// other opens what it created. A file is never created through a symbolic
// link: one that points at nothing could have been planted to make the
// program create a file of the planter's choosing, so it is refused
// instead.
LockedFile open_or_create(const std::string& path, FileAction open_action) {
    for (;;) {
        LockedFile file;
        OpenedFile opened = open_regular_file(path, Access::ReadWrite, Creation::OpenExisting,
                                              open_action, {FileFailure::Missing});
        if (!opened.handle.is_open()) {
            file.created = true;
            opened = open_regular_file(path, Access::ReadWrite, Creation::CreateNew,
                                       FileAction::Create, {FileFailure::Exists});
        }
        if (opened.handle.is_open()) {
            file.handle = std::move(opened.handle);
            file.facts = opened.facts;
            return file;
        }
        // Something stands under the name although the open found nothing:
        // a link to a missing file, or the file another copy has created
        // meanwhile, which the next round opens.
        if (is_link(path)) {
            values::RunError refused =
                file_failure(FileAction::Create, FileFailure::NotRegularFile);
            refused.cause.file->what_it_is = "a symbolic link to a missing file";
            throw refused;
        }
    }
}

// Opens, locks, and opens again while a deletion by another copy took the
// name away during the wait.
LockedFile open_and_lock(std::string_view name, LockKind lock, FileAction action) {
    const std::string path(name);
    for (;;) {
        LockedFile file = open_or_create(path, action);
        const FileAction now = file.created ? FileAction::Create : action;
        if (!take_lock(file.handle, lock, now))
            throw file_failure(now, FileFailure::LockNotGranted);
        const Outcome<FileFacts> facts = file_system().facts(file.handle.get());
        if (facts.error) raise_failure(now, facts.error);
        file.facts = facts.value;
        if (!still_named(path, file.facts)) continue;
        if (file.created) make_creation_durable(file.handle, path);
        return file;
    }
}

}  // namespace

LockedFile open_locked_at_start(std::string_view name) {
    // Opened for writing too, as an append opens it: a file the program
    // could not add to is told at start-up, before anything is typed.
    return open_and_lock(name, LockKind::Shared, FileAction::OpenForWriting);
}

LockedFile open_locked_for_appending(std::string_view name) {
    return open_and_lock(name, LockKind::Exclusive, FileAction::OpenForWriting);
}

FileHandle lock_for_deleting(std::string_view name) {
    const std::string path(name);
    for (;;) {
        OpenedFile file = open_regular_file(path, Access::Read, Creation::OpenExisting,
                                            FileAction::Delete, {FileFailure::Refused});
        if (!file.handle.is_open()) return {};
        if (!take_lock(file.handle, LockKind::Exclusive, FileAction::Delete))
            throw file_failure(FileAction::Delete, FileFailure::LockNotGranted);
        const Outcome<FileFacts> facts = file_system().facts(file.handle.get());
        if (facts.error) raise_failure(FileAction::Delete, facts.error);
        if (still_named(path, facts.value)) return std::move(file.handle);
    }
}

}  // namespace files
