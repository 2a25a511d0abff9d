/*
 * Carries whole messages from many writers to one reader over local sockets. The reader holds the
 * listener and one connection per writer, polls them together and accepts newcomers when no
 * message is waiting. A writer has a single connection, whose hang-up tells it that the reader is
 * gone.
 */
#include "platform/mailslot.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/local_socket.h"

namespace morvane {

mailslot_reader::mailslot_reader(std::string_view name) : listener(listen_at(name)) {}

std::optional<std::size_t> mailslot_reader::read(std::span<std::byte> buffer) {
    for (;;) {
        std::vector<pollfd> watched;
        watched.reserve(writers.size() + 1);
        for (const os_handle& writer : writers) watched.push_back({writer.get(), POLLIN, 0});
        watched.push_back({listener.get(), POLLIN, 0});
        if (TEMP_FAILURE_RETRY(poll(watched.data(), watched.size(), -1)) < 0) return std::nullopt;

        for (std::size_t index = 0; index < writers.size(); ++index) {
            if (!watched[index].revents) continue;
            const ssize_t size =
                recv(writers[index].get(), buffer.data(), buffer.size(), MSG_TRUNC);
            if (size > 0) return size;
            // Emptied rather than erased, so that the indexes of writers and watched still agree.
            // If a later writer's message returns first, the empty handle stays until the next
            // call, where poll skips its -1.
            writers[index] = {};
        }
        std::erase_if(writers, [](const os_handle& writer) { return !writer; });

        if (!watched.back().revents) continue;
        if (os_handle writer = accept_peer(listener))
            writers.push_back(std::move(writer));
        else if (errno != EACCES)
            return std::nullopt;
    }
}

mailslot_writer::mailslot_writer(std::string_view name) : connection(connect_to(name)) {}

bool mailslot_writer::write(std::span<const std::byte> message) const {
    return TEMP_FAILURE_RETRY(send(connection.get(), message.data(), message.size(),
                                   MSG_NOSIGNAL)) == std::ssize(message);
}

void mailslot_writer::wait_until_closed() const {
    // No events are asked for, since poll reports a hang-up or an error regardless.
    pollfd hang_up{connection.get(), 0, 0};
    while (poll(&hang_up, 1, -1) != 1) {
    }
}

}  // namespace morvane
