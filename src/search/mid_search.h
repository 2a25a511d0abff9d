// The mid search: every ply between the top search and the quiescence search, where nearly all of
// the tree lies. It orders moves cheaply, reduces late ones and prunes near the horizon.
#pragma once

#include "search/node.h"

namespace morvane {

// The score for the side to move, or STOPPED. `depth` is the sum of the path's extensions.
int search_mid(int alpha, int beta, int depth, node_flags flags, search_node_type type,
               position& p);

}  // namespace morvane
