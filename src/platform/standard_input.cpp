#include "platform/standard_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace morvane {

std::optional<char> read_standard_input() {
    for (;;) {
        char character = 0;
        const ssize_t count = read(STDIN_FILENO, &character, 1);
        if (count == 1) return character;
        if (count == 0 || (errno != EINTR && errno != EAGAIN)) return std::nullopt;
        // Whoever started the process may have left the input non-blocking.
        pollfd input{STDIN_FILENO, POLLIN, 0};
        poll(&input, 1, -1);
    }
}

bool standard_input_is_terminal() {
    const int error = errno;
    const bool is_terminal = isatty(STDIN_FILENO) != 0;
    errno = error;
    return is_terminal;
}

}  // namespace morvane
