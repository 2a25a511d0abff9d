// The move picker of the quiescence search. Both sides' attack maps and the pins must be known.
#pragma once

#include "board/position.h"

namespace morvane {

// Lists the evasions; or the captures and promotions less the risky ones, and with `checks_allowed`
// a couple of quiet checks. Direct checks are marked; any other move must be able to win
// `least_gain`.
void start_qsce_picker(bool checks_allowed, int least_gain, position& p);

// The next legal move, or NO_MOVE.
move_word pick_qsce_move(position& p);

}  // namespace morvane
