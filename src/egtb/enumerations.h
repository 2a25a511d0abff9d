// The leading part of an index: the two kings and up to three men, the leading group, numbered
// without the squares from which such a man would give a check that cannot be blocked.
#pragma once

#include <array>
#include <cstdint>

#include "egtb/king_pairs.h"

namespace morvane {

// Builds the tables of this header; later calls do nothing.
void init_enumerations();

// The pawns of the side not to move lead only when the side to move has a bare king.
enum man_kind : std::uint8_t {
    KIND_WAITING_PAWN,
    KIND_PAWN,
    KIND_KNIGHT,
    KIND_BISHOP,
    KIND_ROOK,
    KIND_QUEEN,
};

constexpr int MAN_KINDS = 6;

// Of a man of the side to move.
constexpr man_kind man_kind_of(piece_type type) {
    return static_cast<man_kind>(int{KIND_PAWN} + type);
}

// Where such a man may stand beside the other king. Pawns move towards the higher squares.
constexpr bitboard allowed_squares(int kind, int king) {
    constexpr bitboard PAWN_RANKS = ~(rank_mask(0) | rank_mask(63));
    const bitboard all = clear_mask(king);
    const bitboard straight = file_mask(king) | rank_mask(king);
    switch (kind) {
        case KIND_WAITING_PAWN: return all & PAWN_RANKS;
        case KIND_PAWN: return all & PAWN_RANKS & ~pawn_attacks[WHT][king];  // king - 9, king - 7
        case KIND_KNIGHT: return all & ~knight_attacks[king];
        case KIND_BISHOP: return all & ~(king_attacks[king] & ~straight);
        case KIND_ROOK: return all & ~(king_attacks[king] & straight);
        default: return all & ~king_attacks[king];
    }
}

// By kind: how many squares are open to a man once both kings stand.
using open_square_counts = std::array<int, MAN_KINDS>;

constexpr open_square_counts count_open_squares(int primary, int other_king) {
    open_square_counts open{};
    for (int kind = 0; kind < MAN_KINDS; ++kind)
        open[kind] = count_bits(allowed_squares(kind, other_king) & clear_mask(primary));
    return open;
}

// The kinds of a leading group, from the highest down. The empty one numbers the kings alone.
struct kind_combination {
    std::array<man_kind, 3> kinds{};
    int size = 0;

    constexpr kind_combination with(int kind) const {
        kind_combination longer = *this;
        longer.kinds[longer.size++] = static_cast<man_kind>(kind);
        return longer;
    }

    constexpr int slot() const {
        int number = 0;
        for (int i = 0; i < size; ++i) number = number * MAN_KINDS + kinds[i] + 1;
        return number;
    }

    // Like men are a set; unlike men are placed regardless of each other, even on one square.
    constexpr std::uint32_t placements(const open_square_counts& open) const {
        std::uint32_t count = 1;
        for (int i = 0, twins = 0; i < size; ++i) {
            twins = i > 0 && kinds[i] == kinds[i - 1] ? twins + 1 : 0;
            count = count * (open[kinds[i]] - twins) / (twins + 1);
        }
        return count;
    }
};

// Calls visit(combination) for `start` and for everything that a table can add to it.
template <class Visit>
constexpr void for_each_combination(pawn_variant variant, Visit visit,
                                    const kind_combination start = {}) {
    visit(start);
    if (start.size == 3) return;
    const int highest = start.size == 0 ? KIND_QUEEN : start.kinds[start.size - 1];
    int lowest = variant == WITH_PAWNS ? KIND_WAITING_PAWN : KIND_KNIGHT;
    if (lowest == KIND_WAITING_PAWN && start.size > 0 && highest != lowest) lowest = KIND_PAWN;
    for (int kind = lowest; kind <= highest; ++kind)
        for_each_combination(variant, visit, start.with(kind));
}

// [pawn variant][slot of the combination]
template <class T>
using by_combination = std::array<std::array<T, 1 + 6 + 36 + 216>, 2>;

constexpr std::uint8_t SQUARE_NOT_ALLOWED = 255;

// [kind][other king][square]: how many allowed squares lie below this one.
inline std::array<by_square_pair<std::uint8_t>, MAN_KINDS> square_ordinals;

// [kind][other king]: how many squares are allowed.
inline std::array<std::array<std::uint8_t, 64>, MAN_KINDS> square_counts;

// For each king pair, the placements of the combination beside all the pairs before it.
inline by_combination<const std::uint32_t*> egtb_offsets;

}  // namespace morvane
