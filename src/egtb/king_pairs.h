// The symmetries that bring a position into the form a table stores, and the numbering of the
// placings of two kings that are left. Squares are table squares, whose row_of is their rank.
//
// The primary king is that of the side to move.
#pragma once

#include <array>
#include <cstdint>

#include "board/geometry.h"

namespace morvane {

// Masks to XOR a square with.
constexpr int MIRROR_FILES = 7;
constexpr int MIRROR_RANKS = 0x38;

inline constexpr std::array<int, 2> invert_mask = {0, MIRROR_RANKS};

// By the primary king's square: the mask that takes it to files a to d, and into a1-d4.
inline constexpr auto pawn_file_mirror =
    per_square([](int square) { return file_of(square) > FILE_D ? MIRROR_FILES : 0; });
inline constexpr auto pawnless_mirror = per_square([](int square) {
    return pawn_file_mirror[square] | (row_of(square) > RANK_4 ? MIRROR_RANKS : 0);
});

// The diagonal is a1-h8, the triangle a1-d1-d4.
constexpr int diagonal_reflect(int square) { return 8 * file_of(square) + row_of(square); }
constexpr bool off_diagonal(int square) { return file_of(square) != row_of(square); }
constexpr bool file_ge_rank(int square) { return file_of(square) >= row_of(square); }
constexpr bool in_triangle(int square) { return file_of(square) <= FILE_D && file_ge_rank(square); }

// With both kings on the diagonal the other men are not looked at: the files hold both images.
constexpr bool is_stored_without_pawns(int primary, int other_king) {
    return in_triangle(primary) && (off_diagonal(primary) || file_ge_rank(other_king));
}

// [primary king][other king]: the pair's ordinal, counted row by row.
using king_pair_table = by_square_pair<std::int16_t>;

constexpr int NO_KING_PAIR = 4000;

template <class Test>
constexpr king_pair_table number_king_pairs(Test is_stored) {
    king_pair_table table{};
    std::int16_t next = 0;
    for (int primary = 0; primary < 64; ++primary) {
        const bitboard too_near = king_attacks[primary] | set_mask(primary);
        for (int other_king = 0; other_king < 64; ++other_king) {
            const bool possible = !contains(too_near, other_king) && is_stored(primary, other_king);
            table[primary][other_king] = possible ? next++ : NO_KING_PAIR;
        }
    }
    return table;
}

inline constexpr king_pair_table king_pairs_pawn =
    number_king_pairs([](int primary, int) { return file_of(primary) <= FILE_D; });
inline constexpr king_pair_table king_pairs_pawnless = number_king_pairs(is_stored_without_pawns);

enum pawn_variant : std::uint8_t { PAWNLESS, WITH_PAWNS };

constexpr const king_pair_table& king_pairs(pawn_variant variant) {
    return variant == WITH_PAWNS ? king_pairs_pawn : king_pairs_pawnless;
}

constexpr int king_pair_count(pawn_variant variant) { return variant == WITH_PAWNS ? 1806 : 462; }

// Calls visit(primary, other king) in the order of the pairs' ordinals.
template <class Visit>
constexpr void for_each_king_pair(pawn_variant variant, Visit visit) {
    const king_pair_table& pairs = king_pairs(variant);
    for (int primary = 0; primary < 64; ++primary)
        for (int other_king = 0; other_king < 64; ++other_king)
            if (pairs[primary][other_king] != NO_KING_PAIR) visit(primary, other_king);
}

}  // namespace morvane
