/*
 * Carries scores and aged tables from one root search to the next. begin_search resets the clock
 * and the scores, resume_search the root state; each search_iteration then sets the
 * depth-dependent globals, searches the full window and ages the tables. latest_score holds a
 * result until the next call moves it into last_iteration_score.
 */
#include "search/iteration.h"

#include <algorithm>

#include "platform/clock.h"
#include "search/killers.h"
#include "search/lines.h"
#include "search/root_order.h"
#include "search/scores.h"
#include "search/statistics.h"
#include "search/tables.h"
#include "search/time_check.h"
#include "search/top_search.h"

namespace morvane {
namespace {

constexpr int ROOT_BOUND = mate_at(ROOT_PLY);

// What the iteration last run returned, from the opponent's side.
int latest_score = 0;

void set_iteration_margins(int iteration) {
    constexpr int FULL_MARGIN = 160;
    constexpr std::array<int, 9> PERCENT_OFF = {0, 10, 15, 20, 20, 25, 30, 30, 35};  // 8 to 16
    // Iterations up to 8 keep the full 160; iteration 11 loses 20 percent, or 32, which leaves
    // 128, and from 16 on it stays at 104.
    const int percent = PERCENT_OFF[std::clamp(iteration, 8, 16) - 8];
    extension_margin = FULL_MARGIN - FULL_MARGIN * percent / 100;
}

void age_tables(const position& p) {
    distrib_clear_splits();
    age_history(p);
    age_ht();
    stats.pht_usage = count_used_pht();
    age_qsce_hash();
    clear_killers();
}

}  // namespace

void set_iteration_parameters(int iteration) {
    set_iteration_margins(iteration);
    iteration_depth = iteration;
    qsce_max_ply = ITERATION_QSCE_MAX_PLY;
    // Before the clamp, iteration 6 gives 3, iterations 7 to 11 give 4 and iteration 12 gives 5.
    const int top_plies = iteration < 7 ? iteration - 3 : std::max(iteration - 7, 4);
    MTPLY = SSPLIT = GTM = std::clamp(top_plies, 2, DEEPEST_SPLIT_PLY);
}

void begin_search() {
    clear_eht();
    clear_qsce_hash();
    turn_start_ms = clock_ms();
    latest_score = last_iteration_score = 0;
    pv_saved_iteration = 0;
}

void resume_search() {
    switch_root_lists();
    reset_time_extensions();
    last_root_result = -MATE;
    clear_pvstack();
}

int search_iteration(int iteration, position& p) {
    switch_root_lists();
    set_iteration_parameters(iteration);
    distrib_publish_ssplit();
    start_game_clock();
    older_iteration_score = last_iteration_score;
    last_iteration_score = latest_score;
    publish_rep3table(p);

    const int score = search_top(-ROOT_BOUND, ROOT_BOUND, 0, 0, NODE_PRINCIPAL, p);

    latest_score = -score;
    iteration_end_ms = clock_ms();
    // Has to wait until the search has returned, since age_ht drops the busy marks of the slots.
    age_tables(p);
    return score;
}

}  // namespace morvane
