// What the generators share: a walk over pawn captures, the king's targets, and the ranking of men.
#pragma once

#include "board/attack_maps.h"
#include "board/legality.h"

namespace morvane {

inline constexpr std::array<int, 6> piece_key = {1, 3, 3, 7, 15, 18};

// The key of a tactical move that neither wins nor loses in the exchange.
constexpr int KEY_EVEN = 64;

// Calls visit(from, to) for each pawn capture onto one of the targets.
template <colour Us>
void for_each_pawn_capture(const attack_maps& maps, bitboard targets, auto visit) {
    for (const int to : squares_of(maps.atklP[Us] & targets)) visit(to - capture_left(Us), to);
    for (const int to : squares_of(maps.atkrP[Us] & targets)) visit(to - capture_right(Us), to);
}

// The king's neighbours that the enemy does not attack, occupied or not.
template <colour Us>
constexpr bitboard unattacked_king_targets(const attack_maps& maps) {
    return maps.atkK[Us] & ~maps.atkAll[other(Us)];
}

// A capture or promotion, not yet judged and without a key.
constexpr move_word tactical_move(colour side, int move_kind, int from, int to) {
    return compose_move(side, move_kind, from, to) | MOVE_TACTICAL;
}

// A pawn's arrival on the last rank, with or without a capture.
template <colour Us>
constexpr move_word promotion_move(const position& p, piece_type promoted, int from, int to) {
    const int move_kind = contains(p.brd, to)
                              ? capture_promo_kind(type_on(p, other(Us), to), promoted)
                              : promo_kind(promoted);
    return tactical_move(Us, move_kind, from, to);
}

}  // namespace morvane
