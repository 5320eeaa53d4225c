// The tests run the files layer on the system's own file system, as the
// program does; a test that wants faults puts its own calls in use over it.
#include "files/file_system.hpp"
#include "posix_files/posix_file_system.hpp"

namespace {

posix_files::PosixFileSystem the_system;
const files::FileSystemInUse in_use(the_system);

}  // namespace
