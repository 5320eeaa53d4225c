#include "support/working_directory.hpp"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace testing_support {

WorkingDirectory::WorkingDirectory() : previous_(std::filesystem::current_path()) {
    // A folder of a fresh random name: creating it fails where anything
    // stands under the name already, so the folder is the test's alone.
    std::random_device seed;
    std::mt19937_64 names(seed());
    for (int attempt = 0;; ++attempt) {
        const std::filesystem::path candidate =
            std::filesystem::temp_directory_path() / ("tonequil-test-" + std::to_string(names()));
        if (std::filesystem::create_directory(candidate)) {
            std::filesystem::permissions(candidate, std::filesystem::perms::owner_all);
            path_ = candidate;
            break;
        }
        if (attempt > 100) throw std::runtime_error("no fresh temporary folder");
    }
    std::filesystem::current_path(path_);
}

WorkingDirectory::~WorkingDirectory() {
    std::error_code ignored;
    // Errors are swallowed because a destructor must not throw.
    std::filesystem::current_path(previous_, ignored);
    // Read-only files and folders made by a test must not stop the clean-up.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void WorkingDirectory::write_file(const std::string& name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + name);
}

std::string WorkingDirectory::read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WorkingDirectory::file_exists(const std::string& name) {
    return std::filesystem::exists(name);
}

}  // namespace testing_support
