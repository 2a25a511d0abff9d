// How many values each leading group takes. The compiler works them out, so that the lengths of
// the tables are constants.
#pragma once

#include <array>
#include <cstdint>

#include "egtb/enumerations.h"

namespace morvane {

// The king pairs that leave the same numbers of squares open. There are few such classes, and
// summing over them instead of over the pairs spares the compiler most of its work.
struct king_pair_class {
    open_square_counts open{};
    std::uint32_t pairs = 0;
};

consteval std::array<king_pair_class, 64> classify_king_pairs(pawn_variant variant) {
    std::array<king_pair_class, 64> classes{};
    std::uint64_t keys[classes.size()] = {};
    for_each_king_pair(variant, [&](int primary, int other_king) {
        const open_square_counts open = count_open_squares(primary, other_king);
        std::uint64_t key = 0;
        for (const int count : open) key = key << 8 | count;
        int i = 0;
        while (keys[i] != 0 && keys[i] != key) ++i;
        keys[i] = key;
        classes[i] = {open, classes[i].pairs + 1};
    });
    return classes;
}

// The placements of each combination beside all king pairs.
inline constexpr auto egtb_offset_totals = []() consteval {
    by_combination<std::uint32_t> totals{};
    for (const pawn_variant variant : {PAWNLESS, WITH_PAWNS}) {
        const auto classes = classify_king_pairs(variant);
        for_each_combination(variant, [&](const kind_combination& combination) {
            for (const auto& [open, pairs] : classes)
                if (pairs != 0)
                    totals[variant][combination.slot()] += pairs * combination.placements(open);
        });
    }
    return totals;
}
();

}  // namespace morvane
