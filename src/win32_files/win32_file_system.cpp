#include "win32_files/win32_file_system.hpp"

#include <cerrno>
#include <climits>
#include <optional>
#include <thread>

#include "win32/wide_text.hpp"
#include "win32_files/failure_kinds.hpp"

namespace win32_files {

using files::FileError;
using files::FileFacts;
using files::FileKind;
using files::FileOffset;
using files::Handle;
using files::Outcome;
using win32::bytes_from_wide;
using win32::wide_from_bytes;

namespace {

FileError last_failure() {
    return failure_of(GetLastError());
}

// A name that is no text in the code page cannot name a file here.
FileError unnameable() {
    return failure_of(ERROR_INVALID_NAME);
}

OVERLAPPED at(FileOffset offset) {
    OVERLAPPED where{};
    const auto position = static_cast<std::uint64_t>(offset);
    where.Offset = static_cast<DWORD>(position & 0xFFFFFFFFU);
    where.OffsetHigh = static_cast<DWORD>(position >> 32);
    return where;
}

// One transfer moves at most a DWORD's worth; the callers take what moved.
DWORD transfer_size(std::size_t count) {
    return count > MAXDWORD ? MAXDWORD : static_cast<DWORD>(count);
}

FileKind kind_of(HANDLE handle, DWORD attributes) {
    switch (GetFileType(handle)) {
        case FILE_TYPE_CHAR:
            return FileKind::CharacterDevice;
        case FILE_TYPE_PIPE:
            return FileKind::Fifo;
        case FILE_TYPE_DISK:
            break;
        default:
            return FileKind::Other;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return FileKind::Link;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileKind::Directory;
    return FileKind::Regular;
}

// The volume and the file index together name one file, whatever name
// led to it. A device has neither: it counts as one file per kind.
Outcome<FileFacts> facts_by_handle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(handle) != FILE_TYPE_DISK) return {{kind_of(handle, 0), 0, 0}, {}};
    if (!GetFileInformationByHandle(handle, &information)) return {{}, last_failure()};
    FileFacts facts;
    facts.kind = kind_of(handle, information.dwFileAttributes);
    facts.device = information.dwVolumeSerialNumber;
    facts.serial =
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    return {facts, {}};
}

// What stands under `path` refused an open with ERROR_ACCESS_DENIED: a
// directory, which is no regular file, or a file the user may not open.
FileError refusal_at(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return {values::FileFailure::NotRegularFile, EISDIR};
    return failure_of(ERROR_ACCESS_DENIED);
}

}  // namespace

Win32FileSystem::~Win32FileSystem() {
    for (HANDLE handle : handles_) {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
}

HANDLE Win32FileSystem::handle_of(Handle file) {
    const std::lock_guard<std::mutex> guard(table_lock_);
    if (file < 0 || static_cast<std::size_t>(file) >= handles_.size()) return INVALID_HANDLE_VALUE;
    return handles_[static_cast<std::size_t>(file)];
}

Outcome<Handle> Win32FileSystem::open(const std::string& path, files::Access access,
                                      files::Creation creation) {
    const std::optional<std::wstring> name = wide_from_bytes(path);
    if (!name) return {files::kNoHandle, unnameable()};
    const bool reading_only = access == files::Access::Read;
    const DWORD wanted = reading_only ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    // Other copies may read and write the file while it is open: the locks
    // keep them apart. A file open for writing anywhere cannot be deleted
    // (the delete meets a sharing violation); one open only for reading
    // lets a delete through, so that the delete's own handle, which holds
    // the lock, does not stand in the way of its removal.
    DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
    if (reading_only) sharing |= FILE_SHARE_DELETE;
    // A new file is never made through a link: CREATE_NEW fails on
    // anything standing under the name.
    const DWORD disposition = creation == files::Creation::CreateNew ? CREATE_NEW : OPEN_EXISTING;
    const HANDLE handle = CreateFileW(name->c_str(), wanted, sharing, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED) return {files::kNoHandle, refusal_at(*name)};
        // A file being created cannot be missing itself: its folder is.
        if (error == ERROR_FILE_NOT_FOUND && creation == files::Creation::CreateNew)
            return {files::kNoHandle, failure_of(ERROR_PATH_NOT_FOUND)};
        return {files::kNoHandle, failure_of(error)};
    }
    const std::lock_guard<std::mutex> guard(table_lock_);
    for (std::size_t slot = 0; slot < handles_.size(); ++slot) {
        if (handles_[slot] == INVALID_HANDLE_VALUE) {
            handles_[slot] = handle;
            return {static_cast<Handle>(slot), {}};
        }
    }
    if (handles_.size() >= static_cast<std::size_t>(INT_MAX)) {
        CloseHandle(handle);
        return {files::kNoHandle, failure_of(ERROR_TOO_MANY_OPEN_FILES)};
    }
    handles_.push_back(handle);
    return {static_cast<Handle>(handles_.size() - 1), {}};
}

Outcome<std::size_t> Win32FileSystem::read(Handle file, void* bytes, std::size_t count) {
    DWORD moved = 0;
    if (!ReadFile(handle_of(file), bytes, transfer_size(count), &moved, nullptr)) {
        if (GetLastError() == ERROR_HANDLE_EOF || GetLastError() == ERROR_BROKEN_PIPE)
            return {0, {}};
        return {0, last_failure()};
    }
    return {moved, {}};
}

Outcome<std::size_t> Win32FileSystem::read_at(Handle file, void* bytes, std::size_t count,
                                              FileOffset offset) {
    OVERLAPPED where = at(offset);
    DWORD moved = 0;
    if (!ReadFile(handle_of(file), bytes, transfer_size(count), &moved, &where)) {
        if (GetLastError() == ERROR_HANDLE_EOF) return {0, {}};
        return {0, last_failure()};
    }
    return {moved, {}};
}

Outcome<std::size_t> Win32FileSystem::write_at(Handle file, const void* bytes, std::size_t count,
                                               FileOffset offset) {
    OVERLAPPED where = at(offset);
    DWORD moved = 0;
    if (!WriteFile(handle_of(file), bytes, transfer_size(count), &moved, &where))
        return {0, last_failure()};
    // A write that takes no bytes at all means the disk is full.
    if (moved == 0 && count > 0) return {0, failure_of(ERROR_DISK_FULL)};
    return {moved, {}};
}

FileError Win32FileSystem::truncate(Handle file, FileOffset length) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = length;
    if (SetFileInformationByHandle(handle_of(file), FileEndOfFileInfo, &end, sizeof end)) return {};
    return last_failure();
}

Outcome<FileOffset> Win32FileSystem::size(Handle file) {
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(handle_of(file), &length)) return {0, last_failure()};
    return {length.QuadPart, {}};
}

FileError Win32FileSystem::flush(Handle file) {
    if (FlushFileBuffers(handle_of(file))) return {};
    // A device or pipe has nothing to make durable.
    if (GetLastError() == ERROR_INVALID_FUNCTION || GetLastError() == ERROR_INVALID_HANDLE)
        return {};
    return last_failure();
}

FileError Win32FileSystem::flush_directory_entry(const std::string&) {
    // A folder cannot be flushed on its own here: the file systems keep
    // their folders in a journal of their own, so a file made durable with
    // FlushFileBuffers keeps its name too.
    return {};
}

Outcome<bool> Win32FileSystem::lock(Handle file, files::LockKind kind) {
    // Locks are mandatory here: a range another handle holds exclusively
    // cannot even be read. The whole file, and all that may be appended to
    // it, is one range.
    const HANDLE handle = handle_of(file);
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY |
                        (kind == files::LockKind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    const auto give_up = std::chrono::steady_clock::now() + lock_wait_;
    for (;;) {
        OVERLAPPED from_start{};
        if (LockFileEx(handle, flags, 0, MAXDWORD, MAXDWORD, &from_start)) return {true, {}};
        const DWORD error = GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING)
            return {false, failure_of(error)};
        if (std::chrono::steady_clock::now() >= give_up) return {false, {}};
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

Outcome<FileFacts> Win32FileSystem::facts(Handle file) {
    return facts_by_handle(handle_of(file));
}

Outcome<FileFacts> Win32FileSystem::facts_of(const std::string& path, FollowLinks follow) {
    const std::optional<std::wstring> name = wide_from_bytes(path);
    if (!name) return {{}, unnameable()};
    // Asking for no access at all looks at a file whatever its sharing,
    // and at a folder too (backup semantics).
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
    if (follow == FollowLinks::No) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    const HANDLE handle =
        CreateFileW(name->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {{}, last_failure()};
    const Outcome<FileFacts> facts = facts_by_handle(handle);
    CloseHandle(handle);
    return facts;
}

FileError Win32FileSystem::check_may_delete(const std::string& path) {
    const std::optional<std::wstring> name = wide_from_bytes(path);
    if (!name) return {};
    // A read-only file is protected from deletion. Whatever else kept the
    // check from answering, the removal itself meets and tells.
    const DWORD attributes = GetFileAttributesW(name->c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return failure_of(ERROR_ACCESS_DENIED);
    return {};
}

FileError Win32FileSystem::remove(const std::string& path) {
    const std::optional<std::wstring> name = wide_from_bytes(path);
    if (!name) return unnameable();
    if (DeleteFileW(name->c_str())) return {};
    return last_failure();
}

void Win32FileSystem::close(Handle file) noexcept {
    HANDLE handle = INVALID_HANDLE_VALUE;
    {
        const std::lock_guard<std::mutex> guard(table_lock_);
        if (file < 0 || static_cast<std::size_t>(file) >= handles_.size()) return;
        handle = handles_[static_cast<std::size_t>(file)];
        handles_[static_cast<std::size_t>(file)] = INVALID_HANDLE_VALUE;
    }
    if (handle == INVALID_HANDLE_VALUE) return;
    // The system frees a closed handle's locks only when it gets to it:
    // they are given up at once, so that another copy waiting for one has
    // it now. A handle that held none fails the unlock, which is no harm.
    OVERLAPPED from_start{};
    UnlockFileEx(handle, 0, MAXDWORD, MAXDWORD, &from_start);
    CloseHandle(handle);
}

std::string Win32FileSystem::current_directory() {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return ".";
    std::wstring folder(needed, L'\0');
    const DWORD length = GetCurrentDirectoryW(needed, folder.data());
    if (length == 0 || length >= needed) return ".";
    folder.resize(length);
    const std::string bytes = bytes_from_wide(folder);
    return bytes.empty() ? "." : bytes;
}

}  // namespace win32_files
