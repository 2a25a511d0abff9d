// The knights, bishops, rooks and queens: where they stand, and how they bear on the enemy king.
#pragma once

#include "board/position.h"

namespace morvane {

// From White's side, a pawn being 100. Needs pawn_info, eval_king_sq and king_danger to be filled.
int evaluate_pieces(const position& p);

}  // namespace morvane
