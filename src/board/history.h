// The history heuristic: quiet moves that did well elsewhere in the tree win ties in move ordering.
#pragma once

#include <array>
#include <cstdint>

#include "board/position.h"

namespace morvane {

// The number of the running iteration, which is its nominal depth in plies.
inline int iteration_depth = 0;

using history_scores = std::array<std::uint32_t, 4096>;  // [squares_index]

// [colour][half]: half 0 serves the plies near the root, half 1 the deeper ones.
inline by_colour<std::array<history_scores, 2>> history;

inline int history_half(const position& p) { return p.crntply > iteration_depth / 2 ? 1 : 0; }

// Credits a move of the side to move at the current ply; `shift` 1 halves the credit.
void update_history(move_word move, int shift, const position& p);

void clear_history();

}  // namespace morvane
