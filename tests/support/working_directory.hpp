// A fresh temporary directory that is the current directory for the
// lifetime of the object, with helpers to write and read its files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

class WorkingDirectory {
  public:
    WorkingDirectory();
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

    static void write_file(const std::string& name, std::string_view bytes);
    static std::string read_file(const std::string& name);
    static bool file_exists(const std::string& name);

  private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

}  // namespace testing_support
