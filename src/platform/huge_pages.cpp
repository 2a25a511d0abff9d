/*
 * Advises the kernel to back the aligned middle of a memory range with huge pages, ignoring
 * failures.
 */
#include "platform/huge_pages.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstdint>

namespace morvane {

void prefer_huge_pages(std::span<const std::byte> memory) {
    const auto address = reinterpret_cast<std::uintptr_t>(memory.data());
    // An address 0x1000 past a boundary gives a lead of 0x1ff000 bytes.
    const std::size_t lead = -address % HUGE_PAGE;
    if (memory.size() < lead + HUGE_PAGE) return;

    const int saved_errno = errno;
    for (const int advice : {MADV_HUGEPAGE, COLLAPSE_INTO_HUGE_PAGES})
        madvise(const_cast<std::byte*>(&memory[lead]),
                (memory.size() - lead) / HUGE_PAGE * HUGE_PAGE, advice);
    errno = saved_errno;
}

}  // namespace morvane
