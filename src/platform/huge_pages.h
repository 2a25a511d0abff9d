// Huge pages for large tables that are read at random: most of a probe's cost is finding its page.
#pragma once

#include <cstddef>
#include <span>

namespace morvane {

constexpr std::size_t HUGE_PAGE = 2 << 20;

// MADV_COLLAPSE, which the C library's headers may be too old to know.
constexpr int COLLAPSE_INTO_HUGE_PAGES = 25;

// A wish only; the memory keeps its contents. It works best once the memory has been written.
void prefer_huge_pages(std::span<const std::byte> memory);

}  // namespace morvane
