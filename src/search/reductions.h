// Late-move reduction: the later a move comes at its node, the less deeply it is first looked at.
#pragma once

#include "board/position.h"

namespace morvane {

// In 1/128 ply and at most 0, for the move that comes `number` places after the first at the
// current ply. Call it before the move is made, with the ply's move_see set.
int late_move_reduction(move_word move, int number, const position& p);

constexpr bool is_far_pawn_push(move_word move) {
    return kind_of(move) == kind::pawn_push && relative_rank(side_of(move), to_of(move)) >= RANK_5;
}

}  // namespace morvane
