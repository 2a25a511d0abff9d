// The state of the pawn cover on the wings, wherever the kings stand.
#pragma once

#include "board/position.h"

namespace morvane {

// Fills the four shelter values of `info`.
void rate_shelters(const position& p, pht_entry& info);

}  // namespace morvane
