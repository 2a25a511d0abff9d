// Ordering the root's late moves by the time they took in the previous iteration: a move that was
// hard to refute is the likeliest to become best.
#pragma once

#include "board/move_lists.h"

namespace morvane {

// Off, a search depends on nothing but its position and tables.
inline bool root_node_order = true;

// Makes the current record the previous one and starts an empty one.
void switch_root_lists();

// Winning captures are tried early anyway and are not recorded, nor is anything once the record is
// full.
void record_root_move_nodes(move_word move, std::uint64_t ticks, const picker_state& picker);

// Whether the root's picker should now take a move by its time.
bool root_move_is_due_by_time();

// Takes the previous iteration's slowest move that is left, or NO_MOVE.
move_word take_root_move_by_nodes();

void count_root_move_served_by_time();

}  // namespace morvane
