// The tablebase-guided search: a plain alpha-beta search of a position that a table covers, whose
// score is then pulled towards the table's verdict. It uses no hash table, history or killers.
#pragma once

#include "board/position.h"

namespace morvane {

// Searches depth + 1 plies at full width, and then captures. A score above the window comes back as
// beta and one below it as alpha, unless the position has no move or lies too deep to search.
// STOPPED when the search must unwind. Overwrites the entries of this ply and the deeper ones.
int search_egtb_guided(int alpha, int beta, int depth, position& p);

// Its quiescence search. The static score decides what is worth trying but never raises alpha.
int quiesce_egtb_guided(int alpha, int beta, position& p);

}  // namespace morvane
