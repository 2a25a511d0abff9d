// The move pickers of the top and mid searches. They serve a node's moves one at a time, and
// generate each list only when its turn comes: null move, hash move, captures, killers, quiet
// moves, losing captures; in check the hash move and the evasions. Every move served is legal.
#pragma once

#include "board/position.h"

namespace morvane {

// Sets up the current ply's picker for a new node, leaving its window and `remaining` alone.
void reset_picker(search_node_type type, position& p);

// The next move, or NO_MOVE; the picker's move_phase tells where it came from. `probe_flags` are
// those of the node's hash probe.
move_word pick_mid_move(int probe_flags, check_squares& enemy_king, position& p);

// Slower and more careful about the order. Serves nothing once ctl_stopnow is set.
move_word pick_top_move(int probe_flags, position& p);

}  // namespace morvane
