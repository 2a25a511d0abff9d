// The squares that matter to a pawn: ahead of it, beside it, and within reach of its queening.
#pragma once

#include "board/geometry.h"
#include "eval/regions.h"
#include "eval/table_builders.h"

namespace morvane {

constexpr bitboard adjacent_files_mask(int square) {
    const bitboard file = file_mask(square);
    return (file << 1 & ~file_mask(FILE_A)) | (file >> 1 & ~file_mask(FILE_H));
}

// Every rank beyond the square's, as the pawns of `side` move.
constexpr bitboard ranks_in_front(colour side, int square) {
    return side == WHT ? set_mask(rank_shift(square)) - 1 : ~bitboard{0xff} << rank_shift(square);
}

inline constexpr auto front_spans = per_colour_and_square(
    [](colour side, int square) { return ranks_in_front(side, square) & file_mask(square); });
inline constexpr auto attack_spans = per_colour_and_square([](colour side, int square) {
    return ranks_in_front(side, square) & adjacent_files_mask(square);
});

// The squares ahead on the same file.
constexpr bitboard front_span(colour side, int square) { return front_spans[side][square]; }

// The squares ahead on the adjacent files: where enemy pawns stand that may yet attack the square.
constexpr bitboard attack_span(colour side, int square) { return attack_spans[side][square]; }

// A pawn is passed when no enemy pawn stands here.
constexpr bitboard passed_mask(colour side, int square) {
    return front_span(side, square) | attack_span(side, square);
}

constexpr bitboard pawn_neighbours(int square) { return king_attacks[square] & rank_mask(square); }

// The neighbours, and the squares from which a pawn of `side` defends the square.
constexpr bitboard pawn_links(colour side, int square) {
    return pawn_neighbours(square) | pawn_attacks[other(side)][square];
}

// What a set of pawns attacks towards the a-file, towards the h-file, and either way.
constexpr bitboard pawn_attacks_west(colour side, bitboard pawns) {
    return shifted(pawns & ~file_mask(FILE_A), forward(side) - 1);
}
constexpr bitboard pawn_attacks_east(colour side, bitboard pawns) {
    return shifted(pawns & ~file_mask(FILE_H), forward(side) + 1);
}
constexpr bitboard attacked_by_pawns(colour side, bitboard pawns) {
    return pawn_attacks_west(side, pawns) | pawn_attacks_east(side, pawns);
}

// Every square that has one of these pawns in front of it.
constexpr bitboard squares_behind(colour side, bitboard pawns) {
    bitboard behind = shifted(pawns, -forward(side));
    for (const int ranks : {1, 2, 4}) behind |= shifted(behind, -ranks * forward(side));
    return behind;
}

// The most and the least advanced of some pawns, of which there must be one.
constexpr int foremost(colour side, bitboard pawns) {
    return side == WHT ? lowest_bit(pawns) : highest_bit(pawns);
}
constexpr int rearmost(colour side, bitboard pawns) { return foremost(other(side), pawns); }

constexpr int promotion_square(colour side, int pawn) {
    return relative_square(side, square_at(file_of(pawn), RANK_8));
}

// With the double push, a pawn on its second rank is as quick as one on its third.
constexpr int moves_to_promote(colour side, int pawn) {
    return RANK_8 - std::max<int>(relative_rank(side, pawn), RANK_3);
}

// Whether a king is in the square of the pawn, which is one larger when the king moves first.
constexpr bool in_pawn_square(colour side, int pawn, int king, colour to_move) {
    return king_distance(king, promotion_square(side, pawn)) <=
           moves_to_promote(side, pawn) + (to_move != side);
}

}  // namespace morvane
