// A named box into which processes of the same user drop whole messages.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/os_handle.h"

namespace morvane {

class mailslot_reader {
public:
    // Fails, with EADDRINUSE in errno, when the name is taken.
    explicit mailslot_reader(std::string_view name);

    explicit operator bool() const { return bool{listener}; }

    // Waits for a message and returns its real size; what the buffer cannot hold is lost.
    std::optional<std::size_t> read(std::span<std::byte> buffer);

private:
    os_handle listener;
    std::vector<os_handle> writers;
};

class mailslot_writer {
public:
    // Fails when there is no slot of this name.
    explicit mailslot_writer(std::string_view name);

    explicit operator bool() const { return bool{connection}; }

    // The message must not be empty.
    bool write(std::span<const std::byte> message) const;

    // Returns when the slot is gone, however its process ended.
    void wait_until_closed() const;

private:
    os_handle connection;
};

}  // namespace morvane
