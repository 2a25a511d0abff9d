// How much deeper a node deserves to be searched, for checks, recaptures, passed pawns and trouble
// on the principal line.
#pragma once

#include "search/node.h"

namespace morvane {

// Returns the extension in 1/128 ply, and notes it in the node's flags and child flags so that a
// path gets each kind only so often. For a prepared node below the root, whose `remaining` does not
// yet count the extension.
int compute_extensions(search_node& node);

}  // namespace morvane
