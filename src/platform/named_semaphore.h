// A counting semaphore that the processes of one user share by its name.
#pragma once

#include <memory>
#include <string_view>

#include "platform/named_memory.h"

namespace morvane {

class named_semaphore {
public:
    named_semaphore() = default;

    // Opens the semaphore of this name, or creates it with a count of 0. All its users must give
    // the same maximum.
    named_semaphore(std::string_view name, int maximum_count);

    explicit operator bool() const { return memory != nullptr; }

    // Waits until the count is above 0, and takes one.
    void wait();

    // Fails, and changes nothing, when the count would pass the maximum.
    bool release(int count = 1);

private:
    std::unique_ptr<named_memory> memory;
    int maximum = 0;
};

}  // namespace morvane
