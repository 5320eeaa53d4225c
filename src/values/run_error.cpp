/*
 * Maps an error number to its fixed message through one switch. The views point at string
 * literals, so a text stays valid after the RunError that asked for it is gone.
 */
#include "values/run_error.hpp"

namespace values {

std::string_view error_text(ErrorNumber number) {
    switch (number) {
        case ErrorNumber::IllegalFunctionCall:
            return "Illegal function call";
        case ErrorNumber::OutOfMemory:
            return "Out of memory";
        case ErrorNumber::SubscriptOutOfRange:
            return "Subscript out of range";
        case ErrorNumber::DeviceFault:
            return "Device fault";
        case ErrorNumber::BadFileNameOrNumber:
            return "Bad file name or number";
        case ErrorNumber::FileNotFound:
            return "File not found";
        case ErrorNumber::BadFileMode:
            return "Bad file mode";
        case ErrorNumber::FileAlreadyOpen:
            return "File already open";
        case ErrorNumber::DiskFull:
            return "Disk full";
        case ErrorNumber::InputPastEndOfFile:
            return "Input past end of file";
        case ErrorNumber::TooManyFiles:
            return "Too many files";
        case ErrorNumber::PermissionDenied:
            return "Permission denied";
        case ErrorNumber::PathFileAccessError:
            return "Path/File access error";
        case ErrorNumber::PathNotFound:
            return "Path not found";
    }
    // Reached only by a value outside the enumerators, such as a cast from 6. With no default
    // label above, a compiler can still warn when a new enumerator has no case.
    return "Unprintable error";
}

}  // namespace values
