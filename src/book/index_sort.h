// Sorting the book's index, through temporary files when it is too large for memory.
#pragma once

#include <cstdint>

namespace morvane {

constexpr std::uint32_t MAX_ENTRIES_IN_MEMORY = 655'359;

// Sorts the open book's whole index. The sorted index is written beside the old one and then takes
// its place, so a run that fails or is killed leaves the old one. The limit must be at least 1.
[[nodiscard]] bool merge_do(std::uint32_t in_memory_limit = MAX_ENTRIES_IN_MEMORY);

}  // namespace morvane
