// How much time a move gets: csec_for_move, by one of three models that the time control chooses.
// Times are in centiseconds unless their name says otherwise.
#pragma once

#include <cstdint>

namespace morvane {

// The engine's own clock begins to run.
void start_own_clock();

// So many moves in the base time, or with none the whole game, perhaps with an increment.
void set_time_control(int moves, std::int64_t base_seconds, int increment_seconds);

// Sets the budget of the coming move from what is left on the engine's clock.
void allocate_time(int clock);

// The opponent has moved. After a hit part of the time spent pondering is given back; after a miss
// the search starts afresh with a larger budget.
void adjust_time_after_pondering(bool is_hit);

// Whether so much of the budget is gone that another iteration would hardly finish.
bool is_too_late_to_iterate();

}  // namespace morvane
