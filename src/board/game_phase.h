// Opening, middlegame or ending.
#pragma once

#include "board/position.h"

namespace morvane {

// Sets exactly one of Opening, Middle and Ending in pflg, judged by the side to move. Along a line
// the phase never goes back. May also set SpecEnd, and never clears it.
void set_game_phase(position& p);

}  // namespace morvane
