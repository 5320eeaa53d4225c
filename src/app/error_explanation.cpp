#include "app/error_explanation.hpp"

#include <string_view>

#include "directory/directory.hpp"
#include "directory/file_hints.hpp"
#include "files/failure_table.hpp"

namespace app {
namespace {

using values::ErrorNumber;
using values::FileAction;
using values::FileCause;
using values::RunError;

constexpr std::string_view kProgram = "tonequil: ";

std::string file_subject(const FileCause& file) {
    const std::string where = file.name + " in " + file.directory;
    // Tested before the action, because here the refusal to add the entry is the news, whichever
    // file action was under way.
    if (file.data_end != values::DataEnd::Reaches)
        return "did not add the entry to " + where + ", as the next start would not read it back";
    // Entries count from 1, so 0 means that no entry was cut short. This too goes before the
    // action: "entry 3 of ... has 2 of its ... items" tells more than "could not read".
    if (file.short_entry > 0) {
        return "entry " + std::to_string(file.short_entry) + " of " + where + " has " +
               std::to_string(file.items_in_short_entry) + " of its " +
               std::to_string(files::kItemsPerEntry) + " items";
    }
    switch (file.action) {
        case FileAction::OpenForReading:
            return "could not open " + where;
        case FileAction::OpenForWriting:
            return "could not open " + where + " for writing";
        case FileAction::Create:
            return "could not create " + where;
        case FileAction::Read:
            return "could not read " + where;
        case FileAction::Write:
            return "could not write " + where;
        case FileAction::Delete:
            return "could not delete " + where;
    }
    // Reached when the action matches no case; the place alone is still a usable subject.
    return where;
}

std::string printer_subject(const values::PrinterCause& printer) {
    const std::string the_printer = "the printer " + printer.path;
    switch (printer.failure) {
        case values::PrinterFailure::Open:
            return "could not open " + the_printer;
        case values::PrinterFailure::Write:
            return "could not write to " + the_printer;
        case values::PrinterFailure::NotReady:
            return the_printer + " took no more of the echo in time";
        case values::PrinterFailure::Gone:
            return the_printer + " hung up or failed";
    }
    return the_printer;
}

std::string subject(const RunError& error) {
    const values::ErrorCause& cause = error.cause;
    if (cause.file) return file_subject(*cause.file);
    if (cause.printer) return printer_subject(*cause.printer);
    if (cause.command_line) {
        const std::string line =
            cause.command_line->entry > 0
                ? "the pager command line for entry " + std::to_string(cause.command_line->entry)
                : std::string("the command line");
        if (cause.command_line->holds_unpassable_value)
            return line + " holds a value the command interpreter cannot pass on unchanged";
        return line + " is " + std::to_string(cause.command_line->bytes) +
               " bytes long, but at most " + std::to_string(cause.command_line->limit) + " fit";
    }
    if (cause.interpreter) {
        if (!cause.interpreter->named_by_comspec)
            return "could not start the command interpreter " + cause.interpreter->path;
        if (cause.interpreter->path.empty())
            return "could not start the command interpreter: COMSPEC is set but empty";
        return "could not start the command interpreter \"" + cause.interpreter->path +
               "\" named by COMSPEC";
    }
    return {};
}

std::string hint(const RunError& error, const HintsOnThisSystem& system) {
    const values::ErrorCause& cause = error.cause;
    if (cause.file) return files::hint_for(error);
    if (cause.printer && cause.printer->failure == values::PrinterFailure::Open)
        return "TONEQUIL_PRINTER names the printer the echo (Ctrl+PrtSc) writes to, " +
               std::string(system.printer_by_default) + " when unset";
    if (cause.command_line && cause.command_line->entry > 0) {
        if (cause.command_line->holds_unpassable_value)
            return "take the line ends and percent signs out of that entry's pager number or "
                   "delay in DIALDIR.DIR with a text editor, or out of the values in TONEQUIL.CFG";
        return "shorten that entry's pager number or delay in DIALDIR.DIR with a text editor, "
               "or the values in TONEQUIL.CFG";
    }
    if (cause.interpreter && cause.interpreter->named_by_comspec &&
        error.number == ErrorNumber::IllegalFunctionCall) {
        const std::string& standard = cause.interpreter->default_path;
        if (cause.interpreter->path.empty())
            return "unset COMSPEC (the program then uses " + standard +
                   ") or set it to a shell, for example COMSPEC=" + standard;
        return "COMSPEC must name a shell that runs a command line given with " +
               cause.interpreter->one_shot_switch + ", for example " + standard + "; or unset it";
    }
    return {};
}

}  // namespace

std::vector<std::string> explanation_of(const RunError& error, const HintsOnThisSystem& system) {
    std::string what(kProgram);
    const std::string failed = subject(error);
    if (!failed.empty()) {
        what += failed;
        if (const std::string reason = files::failure_reason(error.cause); !reason.empty()) {
            what += " (";
            what += reason;
            what += ')';
        }
        what += ": ";
    }
    what += error.text();
    what += " (error " + std::to_string(static_cast<int>(error.number)) + ")";

    std::vector<std::string> lines{what};
    if (const std::string help = hint(error, system); !help.empty())
        lines.push_back(std::string(kProgram) + help);
    return lines;
}

void explain_errors(std::ostream& out, const std::vector<values::RunError>& errors,
                    const HintsOnThisSystem& system) {
    std::vector<std::string> told;
    for (const RunError& error : errors) {
        const std::vector<std::string> lines = explanation_of(error, system);
        if (lines == told) continue;
        for (const std::string& line : lines) out << line << '\n';
        told = lines;
    }
    out.flush();
}

void tell_notes(std::ostream& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) out << kProgram << line << '\n';
    out.flush();
}

}  // namespace app
