// Static exchange evaluation: what a move wins once the captures on its square are played out.
#pragma once

#include "board/position.h"

namespace morvane {

// From White's side, in the engine's units. The move must be the side to move's and not the null
// move, and find_checks_and_pins must have run at this ply.
int evaluate_exchange(move_word move, const position& p);

// The same from the mover's side.
inline int exchange_gain(move_word move, const position& p) {
    return seen_by(p.stm, evaluate_exchange(move, p));
}

}  // namespace morvane
