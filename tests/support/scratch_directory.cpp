/*
 * Gives a test its own directory under the system's temporary one, and reads and writes files
 * whole and in binary, so that table bytes and line ends pass unchanged.
 */
#include "support/scratch_directory.h"

#include <fstream>
#include <random>
#include <sstream>

#include "logs/log_files.h"

namespace morvane {

namespace fs = std::filesystem;

scratch_directory::scratch_directory() {
    std::random_device random;
    // create_directory returns false when the name is already taken, and another number is drawn.
    do {
        root = fs::temp_directory_path() / ("morvane-test-" + std::to_string(random()));
    } while (!fs::create_directory(root));
}

scratch_directory::~scratch_directory() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

std::string read_file(const fs::path& path) {
    std::ostringstream contents;
    contents << std::ifstream(path, std::ios::binary).rdbuf();
    return contents.str();
}

void write_file(const fs::path& path, std::string_view contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

std::string read_log(std::string_view name) { return read_file(fs::path(log_dir) / name); }

}  // namespace morvane
