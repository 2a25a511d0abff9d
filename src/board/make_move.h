// Making and taking back moves, through one routine for each kind of move.
#pragma once

#include <array>

#include "board/position.h"

namespace morvane {

using move_routine = void (*)(move_word, position&);

extern const std::array<move_routine, KIND_SLOTS> make_move_table;
extern const std::array<move_routine, KIND_SLOTS> undo_move_table;

// Nothing is tested: the move must exist in the position, and crntply must be below LAST_PLY.
inline void make_move(move_word move, position& p) { make_move_table[kind_of(move)](move, p); }

// `move` must be the last move made and not yet taken back.
inline void undo_move(move_word move, position& p) { undo_move_table[kind_of(move)](move, p); }

// Makes the move and lets the position reached be the new root, from which it cannot be undone.
void make_root_move(move_word move, position& p);

}  // namespace morvane
