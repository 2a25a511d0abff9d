/*
 * Builds connections between processes of one user and passes descriptors over them. A listener
 * binds a name derived from the effective user id, connect_to reaches it by the same derivation,
 * and both ends check the peer's user before giving out the connection. send_handle and
 * receive_handle then exchange one descriptor in one message.
 */
#include "platform/local_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

namespace morvane {
namespace {

struct socket_address {
    sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
    socklen_t length;

    explicit socket_address(std::string_view name) {
        // The leading zero byte puts the name in the abstract namespace. User 1000 asking for "x"
        // gets that byte followed by "morvane-1000/x".
        std::string path = '\0' + ("morvane-" + std::to_string(geteuid()) + '/').append(name);
        // A name that is too long keeps its beginning and ends in a hash of the whole.
        if (path.size() >= sizeof address.sun_path) {
            const std::string hash = std::to_string(std::hash<std::string_view>{}(name));
            // sun_path has 108 bytes on Linux, so a hash of 19 digits leaves 89 bytes of the
            // beginning.
            path.resize(sizeof address.sun_path - hash.size());
            path += hash;
        }
        path.copy(address.sun_path, path.size());
        // Each byte up to this length belongs to an abstract name, so unused zeros at the end must
        // not be counted.
        length = offsetof(sockaddr_un, sun_path) + path.size();
    }

    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address); }
};

// One byte that carries one handle.
struct handle_message {
    char byte = 0;
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))]{};
    // Points into this same object, which therefore must not be copied or moved.
    msghdr header{nullptr, 0, &data, 1, control, sizeof control, 0};
};

os_handle new_socket() { return os_handle(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0)); }

// Takes the connection by value, so that a refusal closes it; the handle's destructor keeps EACCES
// in errno.
os_handle if_same_user(os_handle connection) {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(connection.get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return {};
    if (peer.uid == geteuid()) return connection;
    errno = EACCES;
    return {};
}

}  // namespace

os_handle listen_at(std::string_view name) {
    const socket_address address(name);
    os_handle listener = new_socket();
    if (!listener || bind(listener.get(), address.get(), address.length) != 0 ||
        listen(listener.get(), SOMAXCONN) != 0)
        return {};
    return listener;
}

os_handle connect_to(std::string_view name) {
    const socket_address address(name);
    os_handle connection = new_socket();
    if (!connection ||
        TEMP_FAILURE_RETRY(connect(connection.get(), address.get(), address.length)) != 0)
        return {};
    return if_same_user(std::move(connection));
}

os_handle accept_peer(const os_handle& listener) {
    os_handle connection(
        TEMP_FAILURE_RETRY(accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC)));
    return connection ? if_same_user(std::move(connection)) : os_handle();
}

// Wakes a blocked accept_peer, while the descriptor stays open and its number cannot be reused
// under that thread.
void stop_listening(const os_handle& listener) { shutdown(listener.get(), SHUT_RDWR); }

bool send_handle(const os_handle& connection, const os_handle& object) {
    handle_message message;
    const int number = object.get();
    cmsghdr* const part = CMSG_FIRSTHDR(&message.header);
    part->cmsg_level = SOL_SOCKET;
    part->cmsg_type = SCM_RIGHTS;
    part->cmsg_len = CMSG_LEN(sizeof number);
    std::memcpy(CMSG_DATA(part), &number, sizeof number);
    return TEMP_FAILURE_RETRY(sendmsg(connection.get(), &message.header, MSG_NOSIGNAL)) == 1;
}

os_handle receive_handle(const os_handle& connection) {
    handle_message message;
    if (TEMP_FAILURE_RETRY(recvmsg(connection.get(), &message.header, MSG_CMSG_CLOEXEC)) < 0)
        return {};
    // At the end of the connection recvmsg gives 0 and no control part, which ends up as
    // ECONNRESET.
    const cmsghdr* const part = CMSG_FIRSTHDR(&message.header);
    if (!part || part->cmsg_type != SCM_RIGHTS) {
        errno = ECONNRESET;
        return {};
    }
    int number = 0;
    std::memcpy(&number, CMSG_DATA(part), sizeof number);
    return os_handle(number);
}

}  // namespace morvane
