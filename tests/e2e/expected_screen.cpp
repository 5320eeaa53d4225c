/*
 * Models the expected screen as rows with one code point per cell, so a box-drawing character
 * takes one column although it is several bytes in UTF-8. Text is decoded as it is put into the
 * grid and encoded again when the rows are read out for comparison. The editing methods change the
 * grid in place and return it, so calls chain and later ones overwrite earlier ones. The
 * difference functions then turn a mismatch into text for an assertion message.
 */
#include "e2e/expected_screen.hpp"

#include <array>
#include <sstream>

#include "e2e/pty_session.hpp"
#include "support/main_screen_frame.hpp"
#include "support/utf8_text.hpp"

namespace e2e {
namespace {

using testing_support::code_points;
using testing_support::utf8;

constexpr int kColumns = 80;

}  // namespace

ExpectedScreen ExpectedScreen::main_screen(std::string_view phone, std::string_view com_port) {
    ExpectedScreen screen;
    for (std::string_view row : testing_support::kMainScreenFrame) {
        std::u32string cells = code_points(row);
        // Padded to full width because put() drops whatever falls past a row's end.
        cells.resize(kColumns, U' ');
        screen.rows_.push_back(cells);
    }
    screen.put(17, 62, "Your Phone:");
    screen.put(18, 63, phone);
    screen.put(19, 62, "Com Port: ");
    screen.put(19, 72, com_port);
    screen.put(22, 4, "Tonequil Command: ");
    return screen;
}

ExpectedScreen& ExpectedScreen::put(int row, int column, std::string_view text) {
    // A row outside the grid throws here, while text running past the last column is cut off
    // without wrapping.
    std::u32string& cells = rows_.at(static_cast<std::size_t>(row - 1));
    std::size_t at = static_cast<std::size_t>(column - 1);
    for (char32_t c : code_points(text)) {
        if (at < cells.size()) cells[at] = c;
        ++at;
    }
    return *this;
}

ExpectedScreen& ExpectedScreen::prompt(std::string_view text) {
    // Blanks first, since put() would leave the tail of a longer old text.
    put(22, 4, std::string(74, ' '));
    return put(22, 4, text);
}

ExpectedScreen& ExpectedScreen::entry(int number, std::string_view name, std::string_view pager,
                                      std::string_view delay) {
    // Entry 1 is on row 7.
    const int row = number + 6;
    put(row, 4, " " + std::to_string(number) + " ");
    put(row, 8, name);
    put(row, 27, pager);
    return put(row, 45, delay);
}

ExpectedScreen& ExpectedScreen::without_configuration() {
    for (int row = 17; row <= 19; ++row) put(row, 61, std::string(17, ' '));
    return *this;
}

std::vector<std::string> ExpectedScreen::rows(int count) const {
    std::vector<std::string> result;
    for (int row = 0; row < count && row < static_cast<int>(rows_.size()); ++row) {
        std::string text;
        for (char32_t c : rows_[static_cast<std::size_t>(row)]) text += utf8(c);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        result.push_back(text);
    }
    return result;
}

std::string screen_difference(const PtySession& session, const std::vector<std::string>& expected) {
    return screen_difference(session.screen_rows(), expected, session.dump());
}

std::string screen_difference(const std::vector<std::string>& shown,
                              const std::vector<std::string>& expected, const std::string& dump) {
    std::ostringstream out;
    // Differing row counts alone yield just the dump, as only rows present in both are compared.
    bool differs = expected.size() != shown.size();
    for (std::size_t i = 0; i < expected.size() && i < shown.size(); ++i) {
        if (shown[i] == expected[i]) continue;
        differs = true;
        out << "row " << i + 1 << ":\n  expected |" << expected[i] << "|\n  shown    |" << shown[i]
            << "|\n";
    }
    if (!differs) return "";
    out << dump;
    return out.str();
}

}  // namespace e2e
