// Memory that other processes of the same user can map by its name. The name lasts as long as the
// creator's object, the memory as long as anybody's, however their processes end. It is taken from
// the machine's memory, not from a file system.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

namespace morvane {

// A call that fails returns null and leaves the reason in errno.
class named_memory {
public:
    // All zero. Fails with EADDRINUSE when the name is taken.
    static std::unique_ptr<named_memory> create(std::string_view name, std::size_t bytes);

    // Fails when the memory is smaller than `bytes`.
    static std::unique_ptr<named_memory> open(std::string_view name, std::size_t bytes);

    ~named_memory();

    template <class Record>
    std::span<Record> as() const {
        return {static_cast<Record*>(view), size / sizeof(Record)};
    }

    // For large tables that are probed at random. Takes all the memory at once.
    void prefer_huge_pages() const;

private:
    class name_keeper;

    named_memory(void* mapped, std::size_t bytes);

    void* view;
    std::size_t size;
    std::unique_ptr<name_keeper> keeper;  // in the creator only
};

}  // namespace morvane
