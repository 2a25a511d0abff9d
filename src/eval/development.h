// What a side that has not castled still owes: its development, and castling itself. Scores are
// from White's side, a pawn being 100, and need pawn_info to be filled.
#pragma once

#include "board/position.h"

namespace morvane {

// Going by the flags alone: the king and at least one rook have not moved.
constexpr bool may_yet_castle(std::uint32_t pflg, colour side) {
    const std::uint32_t both_rooks = flag_for(side, Wa1 | Wh1);
    return !(pflg & flag_for(side, Ke1)) && (pflg & both_rooks) != both_rooks;
}

// Both compare the position with the root of the search, whose flags they take from what the last
// move made at the root ply saved.
int evaluate_white_development(const position& p);
int evaluate_black_development(const position& p);

}  // namespace morvane
