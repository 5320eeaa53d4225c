// The configuration file: its two items read by the item rules, and the
// configuration panel they are shown in.
#include "directory/configuration.hpp"
#include "commands/entry_rows.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/console.hpp"
#include "files/text_files.hpp"
#include "support/scripted_terminal.hpp"
#include "terminal/printer_echo.hpp"
#include "unit/file_fixture.hpp"
#include "values/run_error.hpp"

namespace {

using files::Configuration;
using files::FileTable;
using files::kConfigurationFileName;
using testing_support::error_raised;
using values::ErrorNumber;

class ConfigurationTest : public testing_support::InTemporaryDirectory {
  protected:
    // One table serves all the cases of a test, so a file left open by one read would still be
    // open in it when the next case starts.
    FileTable files;
};

TEST_F(ConfigurationTest, ReadsThePhoneNumberAndTheComPort) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string phone;
        std::string port;
    };
    // A comma or a line end closes an item unless quotes hold it: 555,1234 gives the phone number
    // 555 and the port 1234, and the COM1 line is not reached. Spaces around an unquoted item are
    // dropped, quoted ones stay. A bare LF parts the items here only because a closing quote
    // stands before it.
    const Case cases[] = {
        {"two lines", "555-1234\r\nCOM1\r\n", "555-1234", "COM1"},
        {"one line with a comma", "555-1234,COM1", "555-1234", "COM1"},
        {"anything after the second item ignored", "555\r\n2\r\n\"junk\" ,,\r\n\x01", "555", "2"},
        {"unquoted comma cuts the phone number", "555,1234\r\nCOM1\r\n", "555", "1234"},
        {"quoted comma stays", "\"555,1234\"\r\nCOM1\r\n", "555,1234", "COM1"},
        {"blank first line", "\r\nCOM2\r\n", "", "COM2"},
        {"quotes keep the spaces", "\"  555  \"\r\n\" 3 \"", "  555  ", " 3 "},
        {"unquoted loses the spaces", "   555   \r\n  COM1  \r\n", "555", "COM1"},
        {"LF-only line ends with a quoted phone number", "\"555\"\nCOM1\n", "555", "COM1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(kConfigurationFileName, c.bytes);
        const Configuration configuration = files::read_configuration(files);
        EXPECT_EQ(configuration.own_phone_number, c.phone);
        EXPECT_EQ(configuration.com_port, c.port);
        EXPECT_EQ(file_bytes(kConfigurationFileName), c.bytes) << "never changed";
        // There is no expectation on this open: an exception from it fails the test by itself.
        // Closing number 1 afterwards leaves it free for the next case.
        files.open_for_reading(kConfigurationFileName, 1);  // closed again
        files.close(1);
    }
}

TEST_F(ConfigurationTest, FailuresCloseTheFile) {
    struct Case {
        const char* what;
        std::optional<std::string> bytes;
        ErrorNumber error;
    };
    // Without quotes a bare LF does not end an item, so 555-1234 and COM1 are read as one and the
    // second read finds nothing left.
    const Case cases[] = {
        {"no configuration file", std::nullopt, ErrorNumber::FileNotFound},
        {"empty file", "", ErrorNumber::InputPastEndOfFile},
        {"only the phone number", "555-1234\r\n", ErrorNumber::InputPastEndOfFile},
        {"LF-only line ends join the two lines", "555-1234\nCOM1\n",
         ErrorNumber::InputPastEndOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(kConfigurationFileName);
        // The two kinds of nothing differ: std::nullopt leaves no file at all, while an empty
        // string makes a file of no bytes, and each has its own error.
        if (c.bytes) write_file(kConfigurationFileName, *c.bytes);
        EXPECT_EQ(error_raised([&] { files::read_configuration(files); }), c.error);
        // A file of its own is opened here, because in the first case there is no configuration
        // file to open.
        write_file("PROBE", "");
        files.open_for_reading("PROBE", 1);
        files.close(1);
    }
}

class ConfigurationPanelTest : public ::testing::Test {
  protected:
    std::string row(int r) const { return console.screen().row_text(r); }
    // Rows and columns count from 1, as in the cursor positions.
    console::Attribute attribute_at(int r, int column) const {
        return console.screen().cell(r, column).attribute;
    }
    // The row as it reads from column 62 on.
    std::string panel_row(int r) const {
        // The row text comes without its trailing blanks, so it can be shorter than 61 characters,
        // and substr would throw for a start beyond the end.
        const std::string text = row(r);
        return text.size() < 61 ? std::string() : text.substr(61);
    }

    // The terminal and the printer stand before the console because it is built from them; members
    // are destroyed in reverse order, so both also outlive it.
    testing_support::ScriptedTerminal terminal;
    terminal::PrinterEcho printer{"/nonexistent/printer"};
    console::Console console{terminal, printer};
};

TEST_F(ConfigurationPanelTest, WritesTheLabelsAndValues) {
    commands::show_configuration(console, {"555-1234", "COM1"});
    EXPECT_EQ(panel_row(17), "Your Phone:");
    EXPECT_EQ(panel_row(18), " 555-1234");
    EXPECT_EQ(panel_row(19), "Com Port: COM1");
    EXPECT_EQ(attribute_at(17, 62), console::make_attribute(3, 0));
    // Column 62 holds the space before the number and already has the value colour; the first
    // digit is in column 63. In row 19 the ten characters of the label, its space included, fill
    // columns 62 to 71, so the port starts in 72.
    EXPECT_EQ(attribute_at(18, 62), console::make_attribute(9, 0));
    EXPECT_EQ(attribute_at(18, 63), console::make_attribute(9, 0));
    EXPECT_EQ(attribute_at(19, 71), console::make_attribute(3, 0));
    EXPECT_EQ(attribute_at(19, 72), console::make_attribute(9, 0));
    EXPECT_EQ(console.screen().cursor, (console::Position{20, 1}));
}

TEST_F(ConfigurationPanelTest, LongValuesAreWrittenInFull) {
    struct Case {
        const char* what;
        Configuration configuration;
        int row;
        std::string text;
    };
    // A value that would pass column 80 moves whole to column 1 of the next row. The space in
    // column 62 and 18 digits end exactly at 80; with 19 digits the space and number take columns
    // 1 to 20 of row 19, and 41 blanks lead to the label in 62. A port has columns 72 to 80, so
    // nine characters fit and ten move.
    const Case cases[] = {
        {"empty phone number is a space", {"", "1"}, 18, std::string(61, ' ') + " "},
        {"18-character phone number runs to column 80",
         {std::string(18, '5'), "1"},
         18,
         std::string(61, ' ') + " " + std::string(18, '5')},
        {"19-character phone number moves to row 19",
         {std::string(19, '5'), "1"},
         19,
         " " + std::string(19, '5') + std::string(41, ' ') + "Com Port: 1"},
        {"9-character COM port runs to column 80",
         {"5", "COM123456"},
         19,
         std::string(61, ' ') + "Com Port: COM123456"},
        {"10-character COM port moves to row 20", {"5", "COM1234567"}, 20, "COM1234567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A value that moved in the case before would otherwise still stand in a row this case
        // looks at.
        console.clear_screen();
        commands::show_configuration(console, c.configuration);
        // An empty phone number leaves only a blank, which row_text trims.
        const std::string expected = c.text.substr(0, c.text.find_last_not_of(' ') + 1);
        // When the text is all blanks, find_last_not_of gives npos, and npos + 1 wraps round to 0,
        // so the expected row is empty.
        EXPECT_EQ(row(c.row), expected);
    }
    // The blank of an empty phone number is written in the value colour.
    console.clear_screen();
    commands::show_configuration(console, {"", "1"});
    // The trimmed row text cannot tell a written blank from an untouched cell; the attribute can.
    EXPECT_EQ(attribute_at(18, 62), console::make_attribute(9, 0));
}

}  // namespace
