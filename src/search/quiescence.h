// The quiescence search: captures and promotions until the position is quiet enough to evaluate.
#pragma once

#include "board/position.h"

namespace morvane {

enum quiet_checks : bool { WITHOUT_CHECKS, WITH_CHECKS };

// The score may lie beyond beta. `depth` only moves the cap on the ply.
int Quiescence(int alpha, int beta, int depth, quiet_checks checks_allowed, position& p);

}  // namespace morvane
