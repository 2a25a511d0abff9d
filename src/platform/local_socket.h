// The names behind named memory, semaphores and mailslots: sockets in the abstract namespace. They
// are no files, so no name can lead anywhere else, and a name is free again the moment its owner
// is gone. Each user has names of their own, and both ends refuse a peer of another user.
//
// A call that fails returns a closed handle and leaves the reason in errno.
#pragma once

#include <string_view>

#include "platform/os_handle.h"

namespace morvane {

// Fails with EADDRINUSE when the name is taken.
os_handle listen_at(std::string_view name);

os_handle connect_to(std::string_view name);

// Waits for the next connection. Fails with EACCES when it comes from another user, and with
// EINVAL after stop_listening.
os_handle accept_peer(const os_handle& listener);

void stop_listening(const os_handle& listener);

// Gives the peer a handle of its own to the same object.
bool send_handle(const os_handle& connection, const os_handle& object);
os_handle receive_handle(const os_handle& connection);

}  // namespace morvane
