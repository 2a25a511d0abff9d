// A file that is read and written at given offsets, without buffering, and can be locked against
// other processes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <utility>

namespace morvane {

// Every operation on a file that is not open fails.
class disk_file {
public:
    enum opening { EXISTING, CREATE_IF_MISSING };

    disk_file() = default;
    disk_file(const std::filesystem::path& path, opening how);
    disk_file(disk_file&& source) noexcept : handle(std::exchange(source.handle, CLOSED)) {}
    disk_file& operator=(disk_file source) noexcept {
        std::swap(handle, source.handle);
        return *this;
    }
    ~disk_file();

    // Opens only an ordinary file. Allocates nothing and leaves errno as it was.
    static disk_file for_reading(const char* path);

    // A file without a name, gone when it is closed.
    static disk_file temporary();

    explicit operator bool() const { return handle != CLOSED; }

    // These succeed only when all the records were transferred.
    template <class Record>
    [[nodiscard]] bool read(std::uint64_t offset, Record* records, std::size_t count = 1) const {
        return read_bytes(offset, std::as_writable_bytes(std::span(records, count)));
    }
    template <class Record>
    [[nodiscard]] bool write(std::uint64_t offset, const Record* records, std::size_t count = 1) {
        return write_bytes(offset, std::as_bytes(std::span(records, count)));
    }

    std::optional<std::uint64_t> size() const;
    bool resize(std::uint64_t bytes);

    // Returns when all that was written is on the disk.
    [[nodiscard]] bool sync();

    // An advisory lock, held until the file is closed or the process ends, however it ends.
    enum lock_result { LOCKED, HELD_BY_ANOTHER, LOCK_FAILED };
    lock_result try_lock();

private:
    static constexpr int CLOSED = -1;

    bool read_bytes(std::uint64_t offset, std::span<std::byte> bytes) const;
    bool write_bytes(std::uint64_t offset, std::span<const std::byte> bytes);

    int handle = CLOSED;
};

// Puts `replacement` in the place of `target` in one step, with the target's owner (where that is
// allowed) and permissions. Whoever has the target open goes on reading the old contents.
[[nodiscard]] bool replace_file(const std::filesystem::path& target,
                                const std::filesystem::path& replacement);

}  // namespace morvane
