/*
 * Opens the configuration file as kFileNumber and takes two items in sequence, so the order of the
 * reads alone decides which value is which.
 */
#include "directory/configuration.hpp"

#include "files/file_use.hpp"
#include "files/text_files.hpp"

namespace files {

Configuration read_configuration(FileTable& files) {
    files.open_for_reading(kConfigurationFileName, kFileNumber);
    return use_then_close(files, kFileNumber, [&] {
        Configuration configuration;
        configuration.own_phone_number = files.read_item(kFileNumber);
        configuration.com_port = files.read_item(kFileNumber);
        return configuration;
    });
}

}  // namespace files
