// A fresh directory that is removed with all it holds, and whole-file reading and writing.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace morvane {

class scratch_directory {
public:
    scratch_directory();
    ~scratch_directory();
    scratch_directory(const scratch_directory&) = delete;
    scratch_directory& operator=(const scratch_directory&) = delete;

    const std::filesystem::path& path() const { return root; }
    std::filesystem::path operator/(std::string_view name) const { return root / name; }

private:
    std::filesystem::path root;
};

// Empty when there is no such file.
std::string read_file(const std::filesystem::path& path);

void write_file(const std::filesystem::path& path, std::string_view contents);

// What this test program has written to one of its own logs, such as "err.1".
std::string read_log(std::string_view name);

}  // namespace morvane
