#include "win32_interpreter/cmd_line.hpp"

namespace win32_interpreter {

std::string runtime_quoted(std::string_view value) {
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char byte : value) {
        if (byte == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only in front of a quote: there each is
        // doubled, and the quote gets one of its own.
        if (byte == '"') backslashes = backslashes * 2 + 1;
        quoted.append(backslashes, '\\');
        backslashes = 0;
        quoted += byte;
    }
    // ...and in front of the closing quote.
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

std::string cmd_escaped(std::string_view text) {
    static constexpr std::string_view kSpecial = "&|<>()^!\"";
    std::string escaped;
    for (const char byte : text) {
        if (kSpecial.find(byte) != std::string_view::npos) escaped += '^';
        escaped += byte;
    }
    return escaped;
}

namespace {

// A zero byte, a carriage return or a line feed ends the line cmd.exe
// runs; a % is read as the start of a variable whatever escapes it (a ^
// before it is not honoured by every cmd.exe).
constexpr std::string_view kUnpassable("\0\r\n%", 4);

}  // namespace

std::optional<std::string> cmd_line(const interpreter::CommandLine& line) {
    if (line.program.empty()) return line.text;
    std::string handed = line.program;
    for (const std::string& argument : line.arguments) {
        if (argument.find_first_of(kUnpassable) != std::string::npos) return std::nullopt;
        handed += ' ';
        handed += cmd_escaped(runtime_quoted(argument));
    }
    return handed;
}

}  // namespace win32_interpreter
