/*
 * Greedy word wrap: the sentence is cut at its spaces, words gather in a line until the next would
 * overflow the width, and the finished lines are trimmed to the terminal's rows and joined.
 */
#include "vt/too_small_notice.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

namespace vt {

std::string too_small_notice(int rows, int columns) {
    const std::string text = "Tonequil needs " + std::to_string(kSmallestColumns) + " x " +
                             std::to_string(kSmallestRows) + "; this terminal is " +
                             std::to_string(columns) + " x " + std::to_string(rows);
    // At least 1: with a width of 0 the cutting loop below would take nothing off the word and
    // never end.
    const auto width = static_cast<std::size_t>(std::max(columns, 1));
    std::vector<std::string> lines;
    std::string line;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t space = rest.find(' ');
        std::string_view word = rest.substr(0, space);
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        while (word.size() > width) {  // a word wider than the terminal is cut
            if (!line.empty()) lines.push_back(std::move(line));
            line.clear();
            lines.emplace_back(word.substr(0, width));
            word.remove_prefix(width);
        }
        // The 1 is the joining space: at 20 columns "Tonequil needs 80 x" has 19, and "24;" would
        // make 23, so it starts a new line.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(std::move(line));
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    lines.resize(std::min(lines.size(), static_cast<std::size_t>(std::max(rows, 1))));

    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Between lines only: a break after the bottom row would scroll the notice.
        if (i > 0) out += "\r\n";
        out += lines[i];
    }
    return out;
}

}  // namespace vt
