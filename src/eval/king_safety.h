// How exposed the kings are, and how well placed. Scores are from White's side, a pawn being 100,
// and need pawn_info to be filled.
#pragma once

#include "board/position.h"

namespace morvane {

// Not for the ending. Sets king_danger, and moves eval_king_sq, which must hold the kings' squares,
// off the edge for a king that has settled there.
int evaluate_king_safety(position& p);

// A king on its back rank or, in the ending, anywhere. May add a point to king_danger.
int evaluate_king_placement(position& p);

}  // namespace morvane
