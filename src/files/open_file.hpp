// One open file of the file table: its open mode, its handle, and either
// the character source it is read through or the appender that writes it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "files/appender.hpp"
#include "files/character_source.hpp"
#include "files/file_handle.hpp"

namespace files {

enum class OpenMode { Reading = 1, Appending = 8 };

class OpenFile {
  public:
    // Open the named file; the failures are run-time errors.
    static std::unique_ptr<OpenFile> for_reading(std::string_view name);
    static std::unique_ptr<OpenFile> for_appending(std::string_view name);

    // A file open for appending that was never closed did not complete its
    // append: it is brought back to what it held before.
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    OpenMode mode() const {
        return std::holds_alternative<Appender>(access_) ? OpenMode::Appending : OpenMode::Reading;
    }
    Handle fd() const { return fd_.get(); }
    CharacterSource& source() { return std::get<CharacterSource>(access_); }
    Appender& appender() { return std::get<Appender>(access_); }

    // True when `name` names this very file (under any name or link).
    bool is_file(std::string_view name) const;

    // Writes out what is buffered and makes it durable; on a failure the
    // file is restored first. The handle is dropped either way, and with it
    // the lock of an append.
    void close();

  private:
    using Access = std::variant<CharacterSource, Appender>;
    OpenFile(FileHandle fd, const FileFacts& facts, Access access);

    FileHandle fd_;
    FileFacts facts_;
    Access access_;
    bool append_completed_ = false;
};

}  // namespace files
