// The move pickers of the top and mid searches. They serve a node's moves one at a time, and
// generate each list only when its turn comes: null move, hash move, captures, killers, quiet
// moves, losing captures; in check the hash move and the evasions. Every move served is legal.
#pragma once

#include "board/legality.h"

namespace morvane {

// Sets up the current ply's picker for a new node, leaving its window and `remaining` alone.
void reset_picker(search_node_type type, position& p);

// An emptied slot counts as served too.
inline bool was_served(move_word move, const picker_state& picker) {
    return move == NO_MOVE || same_move(move, picker.hash_move) ||
           same_move(move, picker.killer_served[0]) || same_move(move, picker.killer_served[1]) ||
           same_move(move, picker.killer_served[2]);
}

move_word advance_mid_stages(int probe_flags, check_squares& enemy_king, position& p);

// The next move, or NO_MOVE; the picker's move_phase tells where it came from. `probe_flags` are
// those of the node's hash probe.
[[gnu::always_inline]] inline move_word pick_mid_move(move_lists& lists, int probe_flags,
                                                      check_squares& enemy_king, position& p) {
    // Most calls want only the next quiet move, to prune it.
    picker_state& picker = lists.picker;
    while (picker.move_phase == PHASE_QUIETS && picker.quiet_next < picker.quiet_count) {
        const move_word move = move_of(lists.quiet_list[picker.quiet_next++]);
        if (!was_served(move, picker) && check_legality(move, p)) return move;
    }
    return advance_mid_stages(probe_flags, enemy_king, p);
}

// Slower and more careful about the order. Serves nothing once ctl_stopnow is set.
move_word pick_top_move(int probe_flags, position& p);

}  // namespace morvane
