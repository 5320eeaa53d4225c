// What the program knew about a run-time error where it was met: the file,
// the entry, the command interpreter or the printer it concerns and the
// system's own reason. The layer that knows a fact adds it on the error's
// way to the fatal-error handler; once the program has ended, the user is
// told in these terms what went wrong. The screen never shows any of it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace values {

// What the program was doing with the file.
enum class FileAction { OpenForReading, OpenForWriting, Create, Read, Write, Delete };

// The kind of failure the system reported on a file, sorted once where it
// happened: every error number and every hint comes from this.
enum class FileFailure {
    None,
    Missing,             // the file is not there
    PathMissing,         // a directory on the way to it is not there
    Refused,             // the user may not do this with it
    ReadOnlyFileSystem,  // it lies on a file system mounted read-only
    NotRegularFile,      // a directory, a device, a FIFO or a socket
    InUse,               // busy with, or locked by, another program
    LockNotGranted,      // the lock was not granted within the wait
    NoRoom,              // the file system or the quota is full
    TooLarge,            // past the file-size limit
    DescriptorLimit,     // no more files may be open at once
    Exists,              // a file to be created stands there already
    Other,
};

// Why an entry added to the directory file would not be read back at the
// next start, so that the program refused to append it.
enum class DataEnd {
    Reaches,        // the reader reaches the new record
    EndOfFileByte,  // a 0x1A before the end stops the reader earlier
    OpenQuote,      // the last item opens a quote it never closes
    // the bytes behind the 0x1A the record replaces would not read
    BytesAfterEndOfFileByte,
    Unreadable,  // the record would not read back as its own items
};

struct FileCause {
    std::string name;
    // Where the file was looked for: the current directory.
    std::string directory;
    FileAction action = FileAction::OpenForReading;
    // The file has a line end without its CR, which the item rules do not
    // take as a line end.
    bool bare_line_feeds = false;
    // For a directory file with an entry short of its three items: that
    // entry and how many items it has.
    int short_entry = 0;
    int items_in_short_entry = 0;
    // The file held fewer items than the program counted in it: another
    // program changed it since.
    bool changed_since_counted = false;
    // What sort of file stands under the name when it is not a regular
    // file ("a directory", "a FIFO", ...).
    std::string what_it_is;
    // An append refused because the new record would not be read back:
    // why, and the offset of the byte to mend.
    DataEnd data_end = DataEnd::Reaches;
    long long data_end_offset = 0;
};

struct CommandLineCause {
    // The directory entry being paged, 0 for the program's own line.
    int entry = 0;
    std::size_t bytes = 0;
    std::size_t limit = 0;
    // A value on the line (a line end, say) cannot reach the program it
    // names unchanged through the interpreter, whatever the length.
    bool holds_unpassable_value = false;
};

struct InterpreterCause {
    std::string path;
    // The path came from COMSPEC, not the built-in default.
    bool named_by_comspec = false;
    // The platform's own interpreter, used without COMSPEC, and the switch
    // that gives it one command line to run.
    std::string default_path;
    std::string one_shot_switch;
};

// What the printer echo could not do with the printer: open it, write to
// it, have it take bytes within its patience, keep it (it hung up or
// failed).
enum class PrinterFailure { Open, Write, NotReady, Gone };

struct PrinterCause {
    // The printer's device or file, as TONEQUIL_PRINTER named it.
    std::string path;
    PrinterFailure failure = PrinterFailure::Open;
};

struct ErrorCause {
    std::optional<FileCause> file;
    std::optional<CommandLineCause> command_line;
    std::optional<InterpreterCause> interpreter;
    std::optional<PrinterCause> printer;
    // The system's errno value behind the error, 0 when there is none.
    int system_error = 0;
    // The kind of file failure, from the system's errno or from what the
    // files layer found itself (a lock not granted, a file that is not a
    // regular file).
    FileFailure file_failure = FileFailure::None;
};

}  // namespace values
