// Breaking one report line into lines that fit.

#include "voximark/line_wrap.hpp"

namespace voximark {

std::vector<std::string> wrapped(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    std::string_view prefix;
    for (;;) {
        const std::size_t room = width - prefix.size();
        if (text.size() <= room) {
            lines.push_back(std::string(prefix) + std::string(text));
            return lines;
        }
        // The space that ends the line is dropped, as are any that would start the next.
        std::size_t next = text.rfind(' ', room);
        // The line ends at the last word before that space, so it carries no spaces at its end.
        std::size_t end = next == std::string_view::npos ? 0 : text.find_last_not_of(' ', next) + 1;
        if (end == 0) {
            end = room;
            next = room;
        }
        lines.push_back(std::string(prefix) + std::string(text.substr(0, end)));
        text.remove_prefix(next);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        if (text.empty()) return lines;
        prefix = kContinuationIndent;
    }
}

}  // namespace voximark
