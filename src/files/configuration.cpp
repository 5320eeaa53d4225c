#include "files/configuration.hpp"

#include "console/console.hpp"
#include "files/file_use.hpp"
#include "files/text_files.hpp"

namespace files {

namespace {

constexpr int kFileNumber = 1;
constexpr int kLabelColour = 3;
constexpr int kValueColour = 9;
constexpr int kPanelColumn = 62;

}  // namespace

Configuration read_configuration(FileTable& files) {
    files.open_for_reading(kConfigurationFileName, kFileNumber);
    return use_then_close(files, kFileNumber, [&] {
        Configuration configuration;
        // The order of these two reads alone decides which item lands in which field.
        configuration.own_phone_number = files.read_item(kFileNumber);
        configuration.com_port = files.read_item(kFileNumber);
        return configuration;
    });
}

void show_configuration(console::Console& console, const Configuration& configuration) {
    using console::LineEnd;
    console.position_cursor(17, kPanelColumn);
    console.set_colour(kLabelColour);
    console.print_text("Your Phone:", LineEnd::Yes);

    console.position_cursor(18, kPanelColumn);
    console.set_colour(kValueColour);
    console.print_text(" " + configuration.own_phone_number, LineEnd::Yes);

    console.position_cursor(19, kPanelColumn);
    console.set_colour(kLabelColour);
    console.print_text("Com Port: ");
    console.set_colour(kValueColour);
    console.print_text(configuration.com_port, LineEnd::Yes);
}

}  // namespace files
