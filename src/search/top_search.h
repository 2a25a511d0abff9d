// The top search: the plies near the root. It orders moves with care, prunes nothing, shares its
// nodes through the split points, and at the root reports and times the moves.
#pragma once

#include "search/node.h"

namespace morvane {

// The score for the side to move, or STOPPED. `depth` is the sum of the path's extensions.
int search_top(int alpha, int beta, int depth, node_flags flags, search_node_type type,
               position& p);

}  // namespace morvane
