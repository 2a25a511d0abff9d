/*
 * Clears each marked word of block bits before the summary word that leads to it, because only the
 * summary tells which words to visit.
 */
#include "eval/written_blocks.h"

namespace morvane {

void written_blocks::forget() {
    for (std::size_t top = 0; top < summary.size(); ++top) {
        for (std::uint64_t words = load(summary[top]); words; words &= words - 1)
            std::atomic_ref(bits[top * 64 + std::countr_zero(words)])
                .store(0, std::memory_order_relaxed);
        std::atomic_ref(summary[top]).store(0, std::memory_order_relaxed);
    }
}

}  // namespace morvane
