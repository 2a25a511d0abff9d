// The door to the search: one iteration, with the set-up before it and the upkeep after it.
//
//     begin_search();
//     resume_search();
//     for (int i = FIRST_ITERATION; wanted; ++i) score = search_iteration(i, pos);
#pragma once

#include "board/position.h"
#include "search/parameters.h"

namespace morvane {

// For a new position: starts the search's clock, forgets the scores of earlier iterations, and
// clears the evaluation and quiescence hashes.
void begin_search();

// Before the first iteration, and again when a finished ponder search is taken up: forgets the root
// moves' times, the stack of best lines and the time extensions.
void resume_search();

// Returns the best score for the side to move, or STOPPED with either sign. The line is
// root_line(). `p` must stand at the root ply without Rep, and is left as it was found but for the
// root's lists.
int search_iteration(int iteration, position& p);

// clock_ms when the last iteration's search ended, before the tables' upkeep.
inline std::int64_t iteration_end_ms = 0;

// Whether root_line() comes from the iteration just run, even if that was stopped.
inline bool iteration_gave_a_line(const position& p) {
    return p.plies[ROOT_PLY].moves_searched != 0 || p.pv_changed;
}

}  // namespace morvane
