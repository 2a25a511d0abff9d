// Static exchange evaluation: what a move wins once the captures on its square are played out.
#pragma once

#include "board/position.h"

namespace morvane {

// From White's side, in the engine's units. The move must be the side to move's and not the null
// move, and find_checks_and_pins must have run at this ply.
int evaluate_exchange(move_word move, const position& p);

// The same, for a ply whose attack maps are built: they often show that nobody can take back.
inline int mapped_exchange(move_word move, const position& p) {
    const bitboard attacked = current_ply(p).btbat.atkAll[other(p.stm)];
    const bool is_plain = kind_flags(kind_of(move)) & (KIND_QUIET | KIND_CAPTURE);
    if (!is_plain || (attacked & board_of(from_of(move), to_of(move))))
        return evaluate_exchange(move, p);
    const piece_type victim = kind_victim(kind_of(move));
    return victim == NO_PIECE ? 0 : seen_by(p.stm, piece_value[victim]);
}

// The same from the mover's side.
inline int exchange_gain(move_word move, const position& p) {
    return seen_by(p.stm, evaluate_exchange(move, p));
}

}  // namespace morvane
