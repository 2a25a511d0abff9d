// What an iteration's number means to the layers of the search, and how the search has gone so far.
#pragma once

#include <algorithm>
#include <cstdint>

#include "board/history.h"

namespace morvane {

constexpr int FIRST_ITERATION = 4, LAST_ITERATION = 29;

// A node's `depth` is only the sum of the extensions and reductions on its path, in these units.
constexpr int ONE_PLY = 128;

constexpr int DEEPEST_SPLIT_PLY = 9;
constexpr int ITERATION_QSCE_MAX_PLY = 35;

inline int MTPLY = 2;   // the children of deeper nodes belong to the mid search
inline int SSPLIT = 2;  // the deepest split point
inline int GTM = 2;     // the deepest split point that publishes all its moves at once
inline int qsce_max_ply = 45;
inline int extension_margin = 160;

// Sets iteration_depth and all of the above.
void set_iteration_parameters(int iteration);

// The ply at which a path with this depth runs out.
inline int horizon(int depth) { return iteration_depth + depth / ONE_PLY; }

inline int remaining_plies(int depth, int ply) { return std::max(horizon(depth) - ply, -1); }

inline std::int64_t turn_start_ms = 0;  // when the current search began
inline int pv_saved_iteration = 0;      // the last iteration whose line the turn has kept

// The results of the previous iteration and of the one before, from the opponent's side.
inline int last_iteration_score = 0, older_iteration_score = 0;

// The latest best score at the root, from the engine's side.
inline int last_root_result = 0;

}  // namespace morvane
