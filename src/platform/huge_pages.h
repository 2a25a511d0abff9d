// Huge pages for large tables that are read at random: most of a probe's cost is finding its page.
#pragma once

#include <cstddef>
#include <span>

namespace morvane {

// A wish only; the memory keeps its contents. It works best once the memory has been written.
void prefer_huge_pages(std::span<const std::byte> memory);

}  // namespace morvane
