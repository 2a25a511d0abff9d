// Ways to build the evaluation's constant tables from the part that is written out.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "board/position.h"

namespace morvane {

using square_values = std::array<std::int8_t, 64>;

// [colour][square], from Black's table: White's is the same upside down.
constexpr by_colour<square_values> from_blacks(const square_values& black) {
    return {per_square([&](int square) { return black[relative_square(BLK, square)]; }), black};
}

// [colour][square], from rule(colour, square).
constexpr auto per_colour_and_square(auto rule) {
    return std::array{per_square([&](int square) { return rule(WHT, square); }),
                      per_square([&](int square) { return rule(BLK, square); })};
}

// `head` followed by as many `filler` as make up the size.
template <std::size_t Size, class T, std::size_t HeadSize>
constexpr std::array<T, Size> padded(const std::array<T, HeadSize>& head, T filler) {
    static_assert(HeadSize <= Size);
    std::array<T, Size> table{};
    table.fill(filler);
    std::ranges::copy(head, table.begin());
    return table;
}

// The last entry serves for every index beyond the table.
template <class T, std::size_t Size>
constexpr int entry_or_last(const std::array<T, Size>& table, int index) {
    return table[std::min(index, int{Size} - 1)];
}

}  // namespace morvane
