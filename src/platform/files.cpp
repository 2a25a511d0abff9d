#include "platform/files.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace morvane {

std::size_t append_to_file(const char* path, std::initializer_list<std::string_view> pieces) {
    const int saved_errno = errno;
    ssize_t written = 0;
    if (const int file = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666); file >= 0) {
        std::array<iovec, 8> parts{};
        std::size_t count = 0;
        for (const std::string_view piece : pieces)
            parts.at(count++) = {const_cast<char*>(piece.data()), piece.size()};
        written = writev(file, parts.data(), static_cast<int>(count));
        close(file);
    }
    errno = saved_errno;
    return written > 0 ? static_cast<std::size_t>(written) : 0;
}

}  // namespace morvane
