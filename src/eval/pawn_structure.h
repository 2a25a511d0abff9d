// Everything that depends only on where the pawns stand.
#pragma once

#include "board/position.h"

namespace morvane {

// The pawn-hash entry of the position. Besides the pawns it depends on rootstm, whose side is
// steered away from closed positions, and on the phase tables.
[[gnu::noinline]] pht_entry evaluate_pawn_structure(const position& p);

}  // namespace morvane
