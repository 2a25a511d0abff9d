/*
 * Wraps a file descriptor whose reads and writes name their offset, so no shared file position is
 * involved. A failed open leaves -1, the same value as CLOSED, and system calls on it fail by
 * themselves. replace_file works on paths instead, preparing the replacement fully before the
 * rename makes it visible.
 */
#include "platform/disk_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace morvane {
namespace {

// Repeats pread or pwrite until all the bytes are through.
bool transfer(auto system_call, int handle, std::uint64_t offset, auto bytes) {
    while (!bytes.empty()) {
        const ssize_t done =
            system_call(handle, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR) continue;
        // Zero from pread is the end of the file: asking for 100 bytes where 60 remain transfers
        // 60, then gets 0 and fails.
        if (done <= 0) return false;
        offset += done;
        bytes = bytes.subspan(done);
    }
    return true;
}

}  // namespace

disk_file::disk_file(const std::filesystem::path& path, opening how)
    : handle(open(path.c_str(), O_RDWR | O_CLOEXEC | (how == EXISTING ? 0 : O_CREAT), 0666)) {}

disk_file::~disk_file() {
    if (handle != CLOSED) close(handle);
}

disk_file disk_file::for_reading(const char* path) {
    const int saved_errno = errno;
    disk_file file;
    // Without O_NONBLOCK a named pipe would hold us until somebody writes to it.
    file.handle = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat status;
    // The check is made on the open handle, not the path, so it concerns the very file that will
    // be read. Assigning {} swaps the handle into a temporary that closes it, which is why errno
    // is restored only afterwards.
    if (file && (fstat(file.handle, &status) != 0 || !S_ISREG(status.st_mode))) file = {};
    errno = saved_errno;
    return file;
}

disk_file disk_file::temporary() {
    disk_file file;
    if (std::FILE* stream = std::tmpfile()) {
        // The duplicate keeps the nameless file alive when fclose closes the stream's own
        // descriptor. If duplicating fails, the handle is CLOSED and its errno is kept across
        // fclose.
        file.handle = fcntl(fileno(stream), F_DUPFD_CLOEXEC, 0);
        const int error_number = errno;
        std::fclose(stream);
        errno = error_number;
    }
    return file;
}

bool disk_file::read_bytes(std::uint64_t offset, std::span<std::byte> bytes) const {
    return transfer(pread, handle, offset, bytes);
}

bool disk_file::write_bytes(std::uint64_t offset, std::span<const std::byte> bytes) {
    return transfer(pwrite, handle, offset, bytes);
}

std::optional<std::uint64_t> disk_file::size() const {
    struct stat status;
    if (fstat(handle, &status) != 0) return std::nullopt;
    return status.st_size;
}

bool disk_file::resize(std::uint64_t bytes) {
    return ftruncate(handle, static_cast<off_t>(bytes)) == 0;
}

bool disk_file::sync() { return fdatasync(handle) == 0; }

disk_file::lock_result disk_file::try_lock() {
    if (flock(handle, LOCK_EX | LOCK_NB) == 0) return LOCKED;
    // flock ties the lock to the opening of the file, so a second opening within this same process
    // is refused too.
    return errno == EWOULDBLOCK ? HELD_BY_ANOTHER : LOCK_FAILED;
}

bool replace_file(const std::filesystem::path& target, const std::filesystem::path& replacement) {
    struct stat old;
    if (stat(target.c_str(), &old) != 0) return false;
    // Only root may give a file away, and some file systems know neither owners nor permissions.
    if (chown(replacement.c_str(), old.st_uid, old.st_gid) != 0) {
        // An owner of -1 means unchanged, so at least the group is carried over where that is
        // allowed.
        [[maybe_unused]] const int ignored = chown(replacement.c_str(), -1, old.st_gid);
    }
    chmod(replacement.c_str(), old.st_mode & 0777);
    if (rename(replacement.c_str(), target.c_str()) != 0) return false;

    // The new name outlasts a power cut only once its directory is on the disk.
    const std::filesystem::path directory = target.parent_path() / ".";
    // For a bare file name the parent path is empty and the "." makes it the current directory.
    // The rename has already happened, so a failure here does not change the result.
    if (const int handle = open(directory.c_str(), O_RDONLY | O_CLOEXEC); handle >= 0) {
        fsync(handle);
        close(handle);
    }
    return true;
}

}  // namespace morvane
