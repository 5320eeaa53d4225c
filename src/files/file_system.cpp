#include "files/file_system.hpp"

#include <exception>

namespace files {
namespace {

FileSystem* in_use = nullptr;

}  // namespace

FileSystem& file_system() {
    // Putting the program together without a file system is a fault of the
    // build, not a failure a user could meet or mend.
    if (in_use == nullptr) std::terminate();
    return *in_use;
}

FileSystemInUse::FileSystemInUse(FileSystem& files) : previous_(in_use) {
    in_use = &files;
}

FileSystemInUse::~FileSystemInUse() {
    in_use = previous_;
}

}  // namespace files
