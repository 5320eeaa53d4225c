// The file system as the files layer uses it: the few operations its text
// files need, each failing with the kind of failure already sorted
// (values::FileFailure), so that nothing here knows a platform's error
// numbers. One implementation per platform is put in use where the program
// is put together; a test can put another in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "values/error_cause.hpp"

namespace files {

// A position in a file, and a file's size.
using FileOffset = std::int64_t;
// The platform's number for an open file; kNoHandle for none.
using Handle = int;
inline constexpr Handle kNoHandle = -1;

enum class FileKind { Regular, Directory, CharacterDevice, BlockDevice, Fifo, Socket, Link, Other };

struct FileFacts {
    FileKind kind = FileKind::Other;
    // Together the same for every name of one file, and for no other file.
    std::uint64_t device = 0;
    std::uint64_t serial = 0;

    bool same_file(const FileFacts& other) const {
        return device == other.device && serial == other.serial;
    }
};

// How an operation failed: the kind, and the platform's own number for the
// failure, which gives the system's reason in the user's words.
struct FileError {
    values::FileFailure failure = values::FileFailure::None;
    int system_error = 0;

    explicit operator bool() const { return failure != values::FileFailure::None; }
};

// An operation's result, or how it failed.
template <typename Value>
struct Outcome {
    Value value{};
    FileError error;
};

enum class Access { Read, ReadWrite };
// CreateNew creates the file and fails as Exists when anything stands
// under the name already, a symbolic link included: a file is never created
// through a link.
enum class Creation { OpenExisting, CreateNew };
enum class LockKind { Shared, Exclusive };

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // Never waits for a FIFO's other end or a device to be ready.
    virtual Outcome<Handle> open(const std::string& path, Access access, Creation creation) = 0;
    // From where the file stands, moving it on.
    virtual Outcome<std::size_t> read(Handle file, void* bytes, std::size_t count) = 0;
    virtual Outcome<std::size_t> read_at(Handle file, void* bytes, std::size_t count,
                                         FileOffset offset) = 0;
    // As many bytes as the system took, at least one unless it failed.
    virtual Outcome<std::size_t> write_at(Handle file, const void* bytes, std::size_t count,
                                          FileOffset offset) = 0;
    virtual FileError truncate(Handle file, FileOffset length) = 0;
    virtual Outcome<FileOffset> size(Handle file) = 0;
    // Makes what was written durable; a file system with nothing to make
    // durable has done it.
    virtual FileError flush(Handle file) = 0;
    // Makes the directory entry of the file just created under `path`
    // durable.
    virtual FileError flush_directory_entry(const std::string& path) = 0;
    // True once the lock is held; false when another program held it for
    // longer than the platform waits.
    virtual Outcome<bool> lock(Handle file, LockKind kind) = 0;
    virtual Outcome<FileFacts> facts(Handle file) = 0;
    // Of the file a name leads to, or with `FollowLinks::No` of a link
    // itself. Missing when nothing stands there.
    enum class FollowLinks { Yes, No };
    virtual Outcome<FileFacts> facts_of(const std::string& path, FollowLinks follow) = 0;
    // Whether the user may delete the file: refused where it may not be
    // written, as a read-only file is protected from deletion.
    virtual FileError check_may_delete(const std::string& path) = 0;
    virtual FileError remove(const std::string& path) = 0;
    // A failure of the close is not looked at: a handle is only dropped
    // once its data has been made durable, or when it was only read.
    virtual void close(Handle file) noexcept = 0;
    // Where the program's files are looked for; "." when it cannot be told.
    virtual std::string current_directory() = 0;
};

// The file system in use.
FileSystem& file_system();

// Puts `files` in use for as long as this lives.
class FileSystemInUse {
  public:
    explicit FileSystemInUse(FileSystem& files);
    ~FileSystemInUse();
    FileSystemInUse(const FileSystemInUse&) = delete;
    FileSystemInUse& operator=(const FileSystemInUse&) = delete;

  private:
    FileSystem* previous_;
};

}  // namespace files
