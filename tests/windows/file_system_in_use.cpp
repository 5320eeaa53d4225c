// The tests run the files layer on the system's own file system, as the
// program does.
#include "files/file_system.hpp"
#include "win32_files/win32_file_system.hpp"

namespace {

win32_files::Win32FileSystem the_system;
const files::FileSystemInUse in_use(the_system);

}  // namespace
