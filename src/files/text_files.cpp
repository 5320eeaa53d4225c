// The file table: file numbers 1 to 255, each free or naming one open file.
// The checks on the file number and the open mode happen here; the work on
// the file itself is done by OpenFile and its source or appender.

#include "files/text_files.hpp"

#include <string>

#include "files/failure_table.hpp"
#include "files/file_cause.hpp"
#include "files/file_lock.hpp"
#include "files/file_system.hpp"
#include "files/item_reader.hpp"
#include "files/open_file.hpp"
#include "values/run_error.hpp"

namespace files {

using values::ErrorNumber;
using values::FileAction;
using values::RunError;

namespace {

constexpr int kFirstNumber = 1;
constexpr int kLastNumber = 255;

bool is_file_number(int number) {
    return number >= kFirstNumber && number <= kLastNumber;
}

std::size_t slot(int number) {
    return static_cast<std::size_t>(number);
}

}  // namespace

FileTable::FileTable() = default;
FileTable::~FileTable() = default;

void FileTable::open_for_reading(std::string_view name, int number) {
    check_free(number);
    files_[slot(number)] =
        noting_file(name, FileAction::OpenForReading, [&] { return OpenFile::for_reading(name); });
    names_[slot(number)] = name;
}

void FileTable::open_for_appending(std::string_view name, int number) {
    check_free(number);
    // Whether the open was creating the file, the open itself says.
    files_[slot(number)] = noting_file(name, FileAction::OpenForWriting,
                                       [&] { return OpenFile::for_appending(name); });
    names_[slot(number)] = name;
}

void FileTable::close(int number) {
    if (!is_file_number(number) || !files_[slot(number)]) return;
    // The number is free from here on, whether or not closing succeeds.
    const std::unique_ptr<OpenFile> file = std::move(files_[slot(number)]);
    const std::string name = std::move(names_[slot(number)]);
    noting_file(name, FileAction::Write, [&] { file->close(); });
}

void FileTable::close_all() {
    try {
        for (int number = kFirstNumber; number <= kLastNumber; ++number) close(number);
    } catch (...) {
        // The files not yet closed are given up, unfinished appends undone.
        for (auto& file : files_) file.reset();
        for (auto& name : names_) name.clear();
        throw;
    }
}

bool FileTable::at_end(int number) {
    OpenFile& file = open_file(number);
    if (file.mode() != OpenMode::Reading) throw values::RunError{values::ErrorNumber::BadFileMode};
    try {
        return file.source().at_end();
    } catch (RunError& error) {
        note_file_facts(error, number);
        throw;
    }
}

std::string FileTable::read_item(int number) {
    OpenFile& file = open_file(number);
    if (file.mode() != OpenMode::Reading)
        throw values::RunError{values::ErrorNumber::InputPastEndOfFile};
    try {
        return read_item_from(file.source());
    } catch (RunError& error) {
        note_file_facts(error, number);
        throw;
    }
}

void FileTable::note_file_facts(RunError& error, int number) {
    OpenFile& file = open_file(number);
    const bool first = !error.cause.file || error.cause.file->name.empty();
    note_file(error, names_[slot(number)], FileAction::Read);
    if (first) {
        const bool seen = file.mode() == OpenMode::Reading && file.source().bare_line_feed_seen();
        note_line_ends(error, file.fd(), seen);
    }
}

CharacterSource FileTable::data_of(int number) {
    return CharacterSource::from_start(open_file(number).fd());
}

FileTable::DataAfterWriting FileTable::data_after_writing(int number, std::string_view line) {
    OpenFile& file = open_file(number);
    const Appender& appender = file.appender();
    std::string bytes = appender.bytes_written_for(line);
    const FileOffset line_start =
        appender.write_start() + static_cast<FileOffset>(bytes.find(line));
    return {CharacterSource::from_start(file.fd(), appender.write_start(), std::move(bytes)),
            appender.write_start(), line_start};
}

void FileTable::write_line(int number, std::string_view text) {
    OpenFile& file = open_file(number);
    if (file.mode() != OpenMode::Appending)
        throw values::RunError{values::ErrorNumber::BadFileMode};
    try {
        noting_file(names_[slot(number)], FileAction::Write,
                    [&] { file.appender().write_line(text); });
    } catch (...) {
        // The appender has restored the file; a failed append closes it.
        files_[slot(number)].reset();
        names_[slot(number)].clear();
        throw;
    }
}

void FileTable::delete_file(std::string_view name) {
    noting_file(name, FileAction::Delete, [&] { delete_closed_file(name); });
}

void FileTable::delete_closed_file(std::string_view name) {
    for (const auto& file : files_) {
        if (file && file->is_file(name))
            throw values::RunError{values::ErrorNumber::FileAlreadyOpen};
    }
    const std::string path(name);
    // A file the user may not write is protected from deletion too, as a
    // read-only file is.
    if (const FileError refused = file_system().check_may_delete(path))
        raise_failure(FileAction::Delete, refused);
    // Not while another copy of the program appends to it.
    const FileHandle locked = lock_for_deleting(name);
    if (const FileError error = file_system().remove(path))
        raise_failure(FileAction::Delete, error);
}

OpenFile& FileTable::open_file(int number) {
    if (!is_file_number(number) || !files_[slot(number)]) {
        throw values::RunError{values::ErrorNumber::BadFileNameOrNumber};
    }
    return *files_[slot(number)];
}

void FileTable::check_free(int number) const {
    if (!is_file_number(number)) throw values::RunError{values::ErrorNumber::BadFileNameOrNumber};
    if (files_[slot(number)]) throw values::RunError{values::ErrorNumber::FileAlreadyOpen};
}

}  // namespace files
