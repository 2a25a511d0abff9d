// Who queens first in a pawn ending.
#pragma once

#include "board/position.h"

namespace morvane {

// For positions without pieces in which pawn_info gives both sides a passer. From White's side, a
// pawn being 100.
int evaluate_pawn_race(const position& p);

}  // namespace morvane
