/*
 * Closes the descriptor that a handle owns, if it has one.
 */
#include "platform/os_handle.h"

#include <unistd.h>

#include <cerrno>

namespace morvane {

os_handle::~os_handle() {
    if (number == CLOSED) return;
    const int error = errno;
    close(number);
    errno = error;
}

}  // namespace morvane
