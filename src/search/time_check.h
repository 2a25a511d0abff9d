// The search's view of the clock: when to stop, when to look for commands, when to take more time.
// Times are in centiseconds unless their name says otherwise.
#pragma once

#include <cstdint>

#include "board/position.h"

namespace morvane {

inline std::uint32_t csec_for_move = 0;      // the budget of the current move
inline std::int64_t search_start_csec = 0;   // from when it counts
inline std::int64_t seconds_per_move = 600;  // the budget outside xboard mode

// The clocks as the interface told them, by the index that "white" and "black" set.
inline by_colour<int> csec_left;
inline colour xboard_colour = WHT;

// The engine's clock as the interface last told it, which has run since move_arrival_csec: the
// opponent's move, or the order to move. It is csec_left[xboard_colour] until "white" or "black"
// moves the index on, as xboard does between "time" and "go" when the engine is to begin.
inline int clock_told = 0;
inline std::int64_t move_arrival_csec = 0;

// What a short clock must still hold when a search that has a move ends, besides twice what follows
// the search. A move needs a few milliseconds to reach the interface, which stops the clock only
// then; the rest carries the quick moves that follow once the clock is that low.
constexpr std::int64_t LEAST_CLOCK_KEPT = 30;

// What the clock must still hold, besides twice what follows the search, when a search that has not
// yet searched a single root move gives up and leaves the turn to play the best move it knows. It
// covers the move's way to the interface and a busy machine's delays several times over, and still
// carries a score of quick moves.
constexpr std::int64_t LAST_RESORT_CLOCK_KEPT = 10;

// What follows the end of a search before its move has gone out, in milliseconds, as last measured:
// from the end of an iteration's search to the turn's decision whether to go on (the tables'
// upkeep, the reports, a waiting command), and from that decision to the move sent (the end of the
// search, finding the move, sending it). The engine's turn measures both.
inline std::int64_t after_iteration_ms = 0, after_decision_ms = 0;

// Evaluations in 1.2 seconds.
inline int machine_speed_index = 250000;

// A percentage left behind by a ponder miss, which has raised the budget already; an extension then
// adds less.
inline int time_extension_reduce = 0;

// The score dropped while pondering; the extension is decided once the search is for real.
inline bool extension_pending = false;

// Big extensions granted since the turn began.
inline int extension_count = 0;

// Forgets the extensions of the previous search.
void reset_time_extensions();

bool clock_exceeds_minutes(int minutes);

// Sets ctl_time_elapsed when the budget is used up, or when the engine's clock is nearly so.
// Returns true on a tick, the moment to execute commands: every 200 ms, and whenever one is
// waiting. Most calls return at once; an initialising call, made at the root, never does.
bool check_time(bool initialising);

// Checks the time, executes a command on a tick, and tells whether the search must now unwind.
bool poll_and_check_stop();

// Between iterations: sets ctl_time_elapsed, as a check inside the search would, when the clock is
// too short for another iteration. Returns ctl_time_elapsed.
bool stop_if_flag_is_near();

// Called with the score of the root's first move: a drop against the last iterations buys time.
void extend_time_on_drop(int score, const position& p);

// The clock of the thinking lines, in whole seconds.
void start_game_clock();
std::int64_t game_clock_seconds();

}  // namespace morvane
