// Other processes: starting one on pipes, and asking whether one has ended.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os_handle.h"

namespace morvane {

using process_id = std::int32_t;

process_id own_process_id();

// The full name of the running program; empty on failure.
std::filesystem::path own_executable();

// True once none of its threads can run any more, whether or not its parent has noticed.
bool process_has_ended(process_id process);

struct launch_request {
    std::filesystem::path executable, directory;
    std::vector<std::string> arguments;  // behind the program's name
    std::vector<std::string> variables;  // "NAME=value", over this process's environment
};

// The child is killed when this object goes, or the thread that started it. Until then its id is
// not given to another process.
class child_process {
public:
    // Null, with the reason in errno, when the program cannot be run.
    static std::unique_ptr<child_process> launch(const launch_request& request);

    ~child_process();

    process_id id() const { return child; }

    // This side's ends of the child's standard streams.
    const os_handle& input() const { return streams[0]; }
    const os_handle& output() const { return streams[1]; }
    const os_handle& error() const { return streams[2]; }

    // False when the child has closed its input.
    bool write_input(std::string_view text) const;

    bool has_ended() const;

private:
    child_process() = default;

    process_id child = 0;
    os_handle streams[3];
};

}  // namespace morvane
