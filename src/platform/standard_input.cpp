#include "platform/standard_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace morvane {
namespace {

// An error or a hang-up counts as ready, since a read then ends at once too.
bool poll_standard_input(int timeout_ms) {
    const int error = errno;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int count = 0;
    do count = poll(&input, 1, timeout_ms);
    while (count < 0 && errno == EINTR);
    errno = error;
    return count != 0;
}

}  // namespace

std::optional<char> read_standard_input() {
    for (;;) {
        char character = 0;
        const ssize_t count = read(STDIN_FILENO, &character, 1);
        if (count == 1) return character;
        if (count == 0 || (errno != EINTR && errno != EAGAIN)) return std::nullopt;
        // Whoever started the process may have left the input non-blocking.
        wait_for_standard_input();
    }
}

bool standard_input_is_ready() { return poll_standard_input(0); }

void wait_for_standard_input() { poll_standard_input(-1); }

bool standard_input_is_terminal() {
    const int error = errno;
    const bool is_terminal = isatty(STDIN_FILENO) != 0;
    errno = error;
    return is_terminal;
}

}  // namespace morvane
