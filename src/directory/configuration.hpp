// The configuration file TONEQUIL.CFG: the own phone number and the COM
// port, the first two items of the file, never written by the program.
#pragma once

#include <string>

namespace files {

class FileTable;

inline constexpr const char* kConfigurationFileName = "TONEQUIL.CFG";

struct Configuration {
    std::string own_phone_number;
    std::string com_port;
};

Configuration read_configuration(FileTable& files);

}  // namespace files
