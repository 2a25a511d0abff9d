#include "platform/files.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace morvane {

void append_to_file(const char* path, std::initializer_list<std::string_view> pieces) {
    const int saved_errno = errno;
    if (const int file = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666); file >= 0) {
        std::array<iovec, 8> parts{};
        std::size_t count = 0;
        for (const std::string_view piece : pieces)
            parts.at(count++) = {const_cast<char*>(piece.data()), piece.size()};
        [[maybe_unused]] const auto written = writev(file, parts.data(), static_cast<int>(count));
        close(file);
    }
    errno = saved_errno;
}

}  // namespace morvane
