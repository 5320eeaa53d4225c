// Sequential text files: files named in the current directory, either read
// item by item from their start or extended at their end by whole lines,
// under file numbers 1 to 255. Reading and writing go through a transfer
// buffer; the byte 0x1A ends a file's data. Every failure is a run-time
// error, which names the file it was met on.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "files/character_source.hpp"
#include "values/run_error.hpp"

namespace files {

// The one file number the program opens its files as.
inline constexpr int kFileNumber = 1;

class OpenFile;

class FileTable {
  public:
    FileTable();
    // Closes every open file. An append that was never closed did not
    // complete: its file is brought back to what it held before it was
    // opened, so that no partial record stays behind.
    ~FileTable();
    FileTable(const FileTable&) = delete;
    FileTable& operator=(const FileTable&) = delete;

    void open_for_reading(std::string_view name, int number);
    // Creates a missing file empty. Writing starts at the first 0x1A within
    // the last 128 bytes, else at the end.
    void open_for_appending(std::string_view name, int number);
    // Writes buffered bytes out (and makes them durable) before closing; a
    // number that is not open is ignored. When the write fails, the file is
    // brought back to what it held before it was opened for appending and
    // the error is raised.
    void close(int number);
    // Closes every open file; should one fail, the others are given up as
    // by the destructor and the error is raised.
    void close_all();
    bool at_end(int number);
    std::string read_item(int number);
    // The text's bytes exactly as they are, then CR LF. When the bytes
    // cannot be written, the file is brought back as for close, closed, and
    // the error is raised.
    void write_line(int number, std::string_view text);
    // For a file open for appending, under the lock its append holds: its
    // data read from the start as a file open for reading is read; or as
    // it would read once `line` had been written, with where writing would
    // start and where the line would begin.
    CharacterSource data_of(int number);
    struct DataAfterWriting {
        CharacterSource data;
        FileOffset write_start = 0;
        FileOffset line_start = 0;
    };
    DataAfterWriting data_after_writing(int number, std::string_view line);
    // Adds to an error met on the file open as `number` the facts about it
    // (its name, how its lines end).
    void note_file_facts(values::RunError& error, int number);

    // A file that is open, or that the user may not write, is not deleted.
    void delete_file(std::string_view name);

  private:
    OpenFile& open_file(int number);
    void check_free(int number) const;
    void delete_closed_file(std::string_view name);

    std::array<std::unique_ptr<OpenFile>, 256> files_;
    // The name each open file was opened by, for the errors met on it.
    std::array<std::string, 256> names_;
};

}  // namespace files
