#include "platform/huge_pages.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstdint>

namespace morvane {

void prefer_huge_pages(std::span<const std::byte> memory) {
    constexpr std::uintptr_t HUGE_PAGE = 2 << 20;
    constexpr int COLLAPSE_NOW = 25;  // MADV_COLLAPSE, which older C libraries do not know
    const auto address = reinterpret_cast<std::uintptr_t>(memory.data());
    const std::size_t lead = -address % HUGE_PAGE;
    if (memory.size() < lead + HUGE_PAGE) return;

    const int saved_errno = errno;
    for (const int advice : {MADV_HUGEPAGE, COLLAPSE_NOW})
        madvise(const_cast<std::byte*>(&memory[lead]),
                (memory.size() - lead) / HUGE_PAGE * HUGE_PAGE, advice);
    errno = saved_errno;
}

}  // namespace morvane
