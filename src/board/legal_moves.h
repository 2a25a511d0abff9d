// Exactly the legal moves of a position, for the game record and for whoever must be sure.
#pragma once

#include "board/position.h"

namespace morvane {

// Rebuilds the current ply's check word, attack maps (and so the game phase) and move lists, and
// returns the lists. `margin` is that of generate_captures and affects only the order.
const move_lists& generate_legal_moves(position& p, int margin = 0);

}  // namespace morvane
