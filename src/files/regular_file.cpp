/*
 * Opens a file by name, then judges the kind from the open handle, so a name that changes hands in
 * between does not matter. Failures leave as thrown run errors carrying the action, the failure
 * and, for a wrong kind, words for what was found.
 */
#include "files/regular_file.hpp"

#include <algorithm>

#include "files/failure_table.hpp"

namespace files {

namespace {

// Writes through cause.file, so it relies on file_failure having filled that in. An error of 0
// means the open succeeded and only the kind was wrong.
[[noreturn]] void refuse_not_regular(values::FileAction action, FileKind kind, int error) {
    values::RunError refused = file_failure(action, values::FileFailure::NotRegularFile);
    refused.cause.system_error = error;
    refused.cause.file->what_it_is = what_file_is(kind);
    throw refused;
}

}  // namespace

std::string what_file_is(FileKind kind) {
    switch (kind) {
        case FileKind::Directory:
            return "a directory";
        case FileKind::CharacterDevice:
            return "a character device";
        case FileKind::BlockDevice:
            return "a block device";
        case FileKind::Fifo:
            return "a FIFO";
        case FileKind::Socket:
            return "a socket";
        case FileKind::Link:
            return "a symbolic link";
        case FileKind::Regular:
        case FileKind::Other:
            break;
    }
    return "not a regular file";
}

OpenedFile open_regular_file(std::string_view name, Access access, Creation creation,
                             values::FileAction action,
                             std::initializer_list<values::FileFailure> allowed) {
    FileSystem& files = file_system();
    const std::string path(name);
    OpenedFile file;
    const Outcome<Handle> opened = files.open(path, access, creation);
    if (opened.error) {
        // Tested before anything is thrown; the caller must check the handle before using the
        // facts, which are still defaults here.
        if (std::find(allowed.begin(), allowed.end(), opened.error.failure) != allowed.end())
            return file;
        // Where the open itself says the name holds no regular file, the
        // user is told what it holds.
        if (opened.error.failure == values::FileFailure::NotRegularFile) {
            const Outcome<FileFacts> there = files.facts_of(path, FileSystem::FollowLinks::Yes);
            // This second lookup goes by name, so it may fail or now find a regular file; the
            // open's own error is raised then.
            if (!there.error && there.value.kind != FileKind::Regular)
                refuse_not_regular(action, there.value.kind, opened.error.system_error);
        }
        raise_failure(action, opened.error);
    }
    // Owned before the checks, so the throws below leave the handle to its destructor.
    file.handle = FileHandle(opened.value);
    const Outcome<FileFacts> facts = files.facts(file.handle.get());
    if (facts.error) raise_failure(action, facts.error);
    file.facts = facts.value;
    if (file.facts.kind != FileKind::Regular) refuse_not_regular(action, file.facts.kind, 0);
    return file;
}

}  // namespace files
