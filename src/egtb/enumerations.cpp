/*
 * Fills the tables that number the leading men: the ordinals of each kind's allowed squares, and
 * for each combination of kinds the value at which every king pair's range starts.
 */
#include "egtb/enumerations.h"

#include <span>

#include "egtb/allocation.h"

namespace morvane {
namespace {

void build_square_ordinals(int kind) {
    for (int king = 0; king < 64; ++king) {
        auto& ordinals = square_ordinals[kind][king];
        // With the king on 0 a knight may not stand on 0, 10 or 17, so square 11 gets ordinal 9
        // and the count is 61.
        ordinals.fill(SQUARE_NOT_ALLOWED);
        std::uint8_t count = 0;
        for (const int square : squares_of(allowed_squares(kind, king))) ordinals[square] = count++;
        square_counts[kind][king] = count;
    }
}

const std::uint32_t* enumerate_combination(const kind_combination& combination,
                                           std::span<const open_square_counts> pairs) {
    auto* offsets =
        static_cast<std::uint32_t*>(alloc_or_exit(pairs.size() * sizeof(std::uint32_t)));
    std::uint32_t sum = 0;
    for (std::size_t pair = 0; pair < pairs.size(); ++pair) {
        // Stored before the addition, so the first pair starts at 0 and the grand total is not
        // kept.
        offsets[pair] = sum;
        sum += combination.placements(pairs[pair]);
    }
    return offsets;
}

void build_offsets(pawn_variant variant) {
    std::array<open_square_counts, king_pair_count(WITH_PAWNS)> open;
    std::size_t pairs = 0;
    // The order of these visits must match the numbers in king_pairs, by which the index functions
    // look the offsets up.
    for_each_king_pair(variant, [&](int primary, int other_king) {
        open[pairs++] = count_open_squares(primary, other_king);
    });
    for_each_combination(variant, [&](const kind_combination& combination) {
        egtb_offsets[variant][combination.slot()] =
            enumerate_combination(combination, std::span(open).first(pairs));
    });
}

}  // namespace

void init_enumerations() {
    static bool built = false;
    if (built) return;
    built = true;
    for (int kind = 0; kind < MAN_KINDS; ++kind) build_square_ordinals(kind);
    build_offsets(PAWNLESS);
    build_offsets(WITH_PAWNS);
}

}  // namespace morvane
