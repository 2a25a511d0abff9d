// Draws as the search sees them. It is slow to believe in the fifty-move rule, and slower still far
// from the root, where the evaluation's damping already shows the draw coming.
#pragma once

#include "board/position.h"

namespace morvane {

constexpr int TOP_FIFTY_LIMIT = 102, DEEP_FIFTY_LIMIT = 125;

constexpr bool is_draw(const position& p, int fifty_limit) {
    return has_flag(p, Rep) || p.fifty >= fifty_limit;
}

}  // namespace morvane
