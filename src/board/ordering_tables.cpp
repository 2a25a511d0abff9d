/*
 * Keeps the starting sets of favoured squares as constant boards drawn from White's side, and
 * makes one set for each colour from them. initial_set turns the boards round for Black and then
 * alters a few; restore_ordering_tables copies both finished sets over the shared ordering_tables.
 * favoured_squares reads that table by side and phase, so a restore undoes whatever a generator
 * changed there. Until the first restore the table is all zero and favours nothing.
 */
#include "board/ordering_tables.h"

namespace morvane {
namespace {

// As White sees them.
constexpr bitboard KNIGHT_OPENING = diagram(
    "........"
    "........"
    "........"
    "........"
    "........"
    ".xx..xx."
    "...xx..."
    "........");
constexpr bitboard KNIGHT_LATER = diagram(
    "........"
    "........"
    "..xxxx.."
    ".xxxxxx."
    ".xxxxxx."
    "..xxxx.."
    "...xx..."
    "........");
constexpr bitboard BISHOP_OPENING = diagram(
    "........"
    "........"
    "........"
    ".x....x."
    "x.x..x.x"
    "...xx..."
    ".x.xx.x."
    "........");
constexpr bitboard BISHOP_LATER = diagram(
    "........"
    "........"
    "...xx..."
    ".xxxxxx."
    ".xxxxxx."
    "...xx..."
    ".x.xx.x."
    "........");
constexpr bitboard ROOK_OPENING = diagram(
    "........"
    "........"
    "........"
    "........"
    "........"
    "........"
    "........"
    "..xxxx..");
constexpr bitboard ROOK_MIDDLE = diagram(
    "........"
    "xxxxxxxx"
    "..xxxx.."
    "........"
    "........"
    "........"
    "........"
    ".xxxx...");
constexpr bitboard QUEEN_OPENING = diagram(
    "........"
    "........"
    "........"
    "........"
    "x..x...."
    ".x......"
    "..x....."
    "...x....");
constexpr bitboard QUEEN_LATER = diagram(
    "........"
    "........"
    "..xxxx.x"
    "xxxxxxxx"
    "..xxxx.."
    "..xxxx.."
    "........"
    "........");
constexpr bitboard PAWN_OPENING = diagram(
    "........"
    "........"
    "........"
    "..xxx..."
    "..xxx..."
    "...xx..."
    "........"
    "........");
constexpr bitboard PAWN_KING_SHORT = diagram(
    "xxxxx..."
    "xxxxx..."
    "xxxxx..."
    "..xxx..."
    "..xxxx.."
    "..xxx..."
    "........"
    "........");
constexpr bitboard PAWN_KING_LONG = diagram(
    "...xxxxx"
    "...xxxxx"
    "...xxx.."
    "...xxx.."
    "...xxx.."
    "...xxx.."
    "........"
    "........");
// Every square is favoured, so in an ending the table no longer tells one rook move from another.
constexpr bitboard ROOK_ENDING = ~bitboard{0};
constexpr bitboard PAWN_ENDING = ~(rank_mask(A1) | rank_mask(A2));

constexpr ordering_set initial_set(colour side) {
    const auto ours = [side](bitboard squares) { return relative_board(side, squares); };
    ordering_set set = {
        .knight = {ours(KNIGHT_OPENING), ours(KNIGHT_LATER)},
        .bishop = {ours(BISHOP_OPENING), ours(BISHOP_LATER)},
        .rook = {ours(ROOK_OPENING), ours(ROOK_MIDDLE), ROOK_ENDING},
        .queen = {ours(QUEEN_OPENING), ours(QUEEN_LATER)},
        .pawn_opening = ours(PAWN_OPENING),
        .pawn_king_short = ours(PAWN_KING_SHORT),
        .pawn_king_long = ours(PAWN_KING_LONG),
        .pawn_ending = ours(PAWN_ENDING),
    };
    if (side == BLK) {  // Not quite White's mirror; the search is tuned to this order of moves.
        // The exclusive or swaps squares: the mirrored board has d7 and e7 but not d2 and e2, so
        // Black loses the first pair and gains the second. Likewise f5 gives way to f4 below.
        // After a change to the diagrams the same lines may add where they now remove.
        set.bishop[1] ^= board_of(D7, E7, D2, E2);
        set.queen[0] = 0;
        set.pawn_king_short ^= board_of(F5, F4);
        set.pawn_king_long |= board_of(G3, H3);
    }
    return set;
}

}  // namespace

void restore_ordering_tables() {
    // Computed at compile time, so a restore is a plain copy. The colour is the index, so White's
    // set comes first.
    constexpr by_colour<ordering_set> INITIAL = {initial_set(WHT), initial_set(BLK)};
    ordering_tables = INITIAL;
}

}  // namespace morvane
