// Sets of files as bytes, with bit 0 for the a-file.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "board/squares.h"

namespace morvane {

using file_set = std::uint8_t;

constexpr bitboard whole_files(file_set files) { return file_mask(FILE_A) * files; }

// The most files that lie between two neighbouring members of a set.
inline constexpr auto file_gap = [] {
    std::array<std::uint8_t, 256> gaps{};
    for (bitboard files = 1; files < gaps.size(); ++files) {
        int previous = lowest_bit(files);
        for (const int file : squares_of(files)) {
            gaps[files] = std::max<int>(gaps[files], file - previous - 1);
            previous = file;
        }
    }
    return gaps;
}();

// On how many sides, 0 to 2, `ours` reaches at least two files further out than `theirs`. Anything
// lies beyond the empty set; `ours` must not be empty.
constexpr int sides_outflanked(file_set ours, file_set theirs) {
    if (!theirs) return 2;
    return (highest_bit(ours) > highest_bit(theirs) + 1) +
           (lowest_bit(ours) < lowest_bit(theirs) - 1);
}

}  // namespace morvane
