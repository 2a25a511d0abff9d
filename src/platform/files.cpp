/*
 * Appends to files and tests whether files can be made or appended to, with plain system calls.
 * Each function saves errno on entry and restores it on exit, so failures show only in the return
 * values.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace morvane {

std::size_t append_to_file(const char* path, std::initializer_list<std::string_view> pieces) {
    const int saved_errno = errno;
    ssize_t written = 0;
    if (const int file = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666); file >= 0) {
        // At most eight pieces; at() throws on a ninth.
        std::array<iovec, 8> parts{};
        std::size_t count = 0;
        for (const std::string_view piece : pieces)
            parts.at(count++) = {const_cast<char*>(piece.data()), piece.size()};
        written = writev(file, parts.data(), static_cast<int>(count));
        close(file);
    }
    errno = saved_errno;
    // writev gives -1 on failure, which must not turn into a huge size_t.
    return written > 0 ? static_cast<std::size_t>(written) : 0;
}

int directory_write_error(const char* path) {
    const int saved_errno = errno;
    struct stat status;
    int error = 0;
    if (stat(path, &status) != 0) {
        error = errno;
    } else if (!S_ISDIR(status.st_mode)) {
        error = ENOTDIR;
    } else if (faccessat(AT_FDCWD, path, W_OK | X_OK, AT_EACCESS) != 0) {
        error = errno;  // for root too, on a file system mounted read-only
    }
    errno = saved_errno;
    return error;
}

// Tries the open itself and writes nothing. O_CREAT is left out, so a missing file stays missing
// and its ENOENT counts as no error.
int append_error(const char* path) {
    const int saved_errno = errno;
    int error = 0;
    // Without O_NONBLOCK a named pipe would hold us until somebody reads it.
    if (const int file = open(path, O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK); file >= 0) {
        close(file);
    } else if (errno != ENOENT) {
        error = errno;
    }
    errno = saved_errno;
    return error;
}

}  // namespace morvane
