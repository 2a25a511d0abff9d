// The material balance, corrected where unlike men are set against each other.
#pragma once

#include "board/position.h"

namespace morvane {

// From White's side, a pawn being 100.
int evaluate_material(const position& p);

}  // namespace morvane
