// What passed pawns and candidates are worth with these kings and pieces on the board. Scores are
// from White's side, a pawn being 100, and need pawn_info to be filled.
#pragma once

#include "board/position.h"

namespace morvane {

// The passers one by one and in pairs: escorted, blockaded, or beyond the king's reach.
int evaluate_passed_pawns(const position& p);

// All of the above, the bonuses for outside and distant pawns, and the race in a pawn ending.
int evaluate_passers_and_candidates(const position& p);

}  // namespace morvane
