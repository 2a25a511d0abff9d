/*
 * Gives an idle searcher its next move and searches it. distrib_choose_job ranks the deepest split
 * points by unlocked reads; distrib_fetch_job then takes the lock, checks the choice again and has
 * take_job mark the move as taken and copy out what the search needs. search_job follows without
 * that lock and relies on the position, parameters and job ply that take_job has set, so it must
 * get the same `p`.
 */
#include "distrib/jobs.h"

#include <algorithm>
#include <atomic>

#include "board/exchange.h"
#include "board/make_move.h"
#include "eval/evaluate.h"
#include "platform/clock.h"
#include "search/parameters.h"
#include "search/reductions.h"
#include "search/split_points.h"
#include "search/top_search.h"

namespace morvane {
namespace {

// The master alone decides on its move and on the reply that it expects.
constexpr int FIRST_SHARED_PLY = 3;

// Split points this far above the deepest, or further, are a last resort.
constexpr int FIRST_SHALLOW_LEVEL = 2;

// Refused looks at shallow split points since a split point was last chosen. The first of them
// stamps first_miss_ticks.
int misses = 0;
std::uint64_t first_miss_ticks = 0;
int fetched_rep3_generation = -1;

// Relaxed reads give no order between fields: two peeks in a row may see a split point before and
// after a change. What is decided from them has to be confirmed under the lock.
template <class T>
T peek(T& field) {
    return std::atomic_ref(field).load(std::memory_order_relaxed);
}

// Choosing.

bool starts_with_null_move(split_point& split) {
    return peek(split.moves[0].phase) == PHASE_NULL_MOVE;
}

// A null move in slot 0 must be finished first, because its result may cut the node off and make
// the other moves needless.
bool takes_help(split_point& split) {
    return split.active && !split.aborted &&
           !(starts_with_null_move(split) && peek(split.moves[0].state) != SLOT_FINISHED);
}

// `level` is 0 for the deepest split point.
int priority_of(split_point& split, int level) {
    constexpr std::array<int, CANDIDATE_SPLITS> BY_LEVEL = {6, 5, 3, 0};
    constexpr int DEEPEST_WITH_OPEN_WINDOW = 50;
    // The least that level 2 can score is 3 - 1 - 1 = 1, so the last level, with 0, wins only when
    // no other takes help.
    if (level == CANDIDATE_SPLITS - 1) return BY_LEVEL[level];

    const int done = peek(split.done_count), workers = peek(split.workers);
    const bool is_open = abs_value(peek(split.m_beta) - peek(split.m_alfa)) > NULL_WINDOW;
    // With an open window the deepest split point keeps at least 50 - 3 = 47, while the other
    // levels reach 5 + 2 = 7 at most.
    int priority = level == 0 && is_open ? DEEPEST_WITH_OPEN_WINDOW : BY_LEVEL[level];
    // A lone result from the null move earns no bonus. Real results do: with moves to spare, level
    // 1 with one result and no workers has 5 + 1 = 6 and beats a null-window level 0 with no
    // result and two workers, 6 - 1 = 5.
    if (done == 1 && starts_with_null_move(split))
        priority -= workers >= 1;
    else
        priority += std::min(done, 2);
    priority -= (level == 0 && workers >= 2) || (level == 1 && workers >= 1);
    priority -= peek(split.slot_count) - peek(split.top_slot) <= 2;
    return priority;
}

// A shallow job is long, and keeps the searcher from the deeper ones that may be about to open.
bool has_waited_long_enough() {
    constexpr int MISSES_PER_LOOK = 250, WAITS_PER_SECOND = 30;
    ++job_stats.iSpin;
    if (++misses == 1) first_miss_ticks = read_ticks();
    // After the first miss the clock is read only at each 250th. If a thirtieth of a second has
    // not passed by miss 250, the next chance is miss 500.
    return misses % MISSES_PER_LOOK == 0 &&
           read_ticks() - first_miss_ticks > ticks_per_sec / WAITS_PER_SECOND;
}

std::optional<int> first_free_slot(split_point& split) {
    for (int slot = 0, count = peek(split.slot_count); slot < count; ++slot)
        if (peek(split.moves[slot].state) == SLOT_FREE) return slot;
    return std::nullopt;
}

// Fetching, under the lock.

// The repetition table and all else that the master publishes once in an iteration.
bool distrib_fetch_rep3table(position& p) {
    if (p.rep3_generation == fetched_rep3_generation) return false;
    fetched_rep3_generation = p.rep3_generation;
    p.rep3table = group_record().rep3_copy;
    adopt_phase_tables();
    lps = INITIAL_LPS;
    return true;
}

void adopt_parameters(const split_point& split) {
    set_iteration_parameters(split.iter_depth);
    MTPLY = split.mtply;
    SSPLIT = split.ssplit;
    GTM = split.gtm;
}

// Needs the lock and a slot that was found free under it, so that no two processes take the same
// move and the copied fields belong together.
searcher_job take_job(int ply, int slot, position& p) {
    split_point& split = split_points[ply];
    split.moves[slot].state = SLOT_WITH_SEARCHER;
    split.top_slot = std::max(split.top_slot, slot);
    ++split.workers;
    ++group_record().dist_moves;
    // The deepest split point may have changed since the unlocked choice. A job at ply 7 counts in
    // iL[3] if the deepest is now 12, and in iL[0] if it is now 6.
    ++job_stats.iL[std::clamp(group_record().deepest_split - ply, 0, CANDIDATE_SPLITS - 1)];

    dist_job_ply = ply;
    dist_job_generation = split.generation;
    copy_position_image(p, split.pos_image, ply);
    adopt_parameters(split);
    // A finished null move is in done_count but says nothing about the real moves. With done_count
    // 1 behind a null move this is 0, and has_bound then needs alpha_raised.
    const int real_results = split.done_count - starts_with_null_move(split);
    return {.move = split.moves[slot].move,
            .number = ++split.searcher_taken + split.master_taken,
            .m_alfa = split.m_alfa,
            .m_beta = split.m_beta,
            .has_bound = split.m_alfa > -MATE && (real_results > 0 || split.alpha_raised),
            .depth = split.depth + split.ext_total,
            .flags = split.flags1 | split.flags2,
            .node_type = split.node_type,
            .new_rep3table = distrib_fetch_rep3table(p)};
}

// Searching.

void set_repetition(position& p, int ply, rep3_entry repetition_record::*value) {
    const repetition_record& record = p.plies[ply].saved.repetition;
    // Such a ply has entered nothing, so replay and restoration must both skip it.
    const bool row_was_full = record.rep_new.count == 0;
    if (!row_was_full) p.rep3table[record.rep_row][record.rep_slot] = record.*value;
}

// The published table is the root's: enter the positions on the way to the job.
void distrib_replay_reps(position& p) {
    for (int ply = ROOT_PLY + 1; ply <= dist_job_ply; ++ply)
        set_repetition(p, ply, &repetition_record::rep_new);
}

// Runs from the job back to the root, because two plies may have written the same slot: the older
// value has to be put back last. Without this the next job of the iteration would start from a
// changed table, as it is not fetched again.
void distrib_restore_reps(position& p) {
    for (int ply = dist_job_ply; ply > ROOT_PLY; --ply)
        set_repetition(p, ply, &repetition_record::rep_old);
}

// With a bound, a null window just above m_alfa comes first, at the depth changed by `reduction`.
// Only a score above m_alfa leads to the second search, with the full window and the unchanged
// depth. The stop mark is tested before the comparison, which would otherwise take it for a score.
int search_made_move(const searcher_job& job, int reduction, position& p) {
    const auto search = [&](int beta, int depth, search_node_type type) {
        return -search_top(-beta, -job.m_alfa, depth, job.flags, type, p);
    };
    if (job.has_bound) {
        ++job_stats.iC1;
        const int score = search(job.m_alfa + NULL_WINDOW, job.depth + reduction, NODE_SCOUT);
        if (is_stopped(score)) return score;
        if (score <= job.m_alfa) return job.m_alfa;
    }
    ++(job.has_bound ? job_stats.iC2 : job_stats.iC3);
    return search(job.m_beta, job.depth, job.node_type);
}

}  // namespace

std::optional<int> distrib_choose_job() {
    const int deepest = peek(group_record().deepest_split);
    std::optional<int> chosen;
    int best_priority = 0;
    for (int level = 0; level < CANDIDATE_SPLITS && deepest - level >= FIRST_SHARED_PLY; ++level) {
        split_point& split = split_points[deepest - level];
        if (!takes_help(split)) continue;
        // The back-off applies only while nothing deeper has been chosen. A refusal ends the look,
        // since the remaining levels are shallower still.
        if (!chosen && level >= FIRST_SHALLOW_LEVEL && !has_waited_long_enough())
            return std::nullopt;
        const int priority = priority_of(split, level);
        // On equal priority the deeper split point, seen first, is kept.
        if (chosen && priority <= best_priority) continue;
        chosen = deepest - level;
        best_priority = priority;
    }
    if (!chosen) return std::nullopt;
    misses = 0;
    return first_free_slot(split_points[*chosen]) ? chosen : std::nullopt;
}

// Between the choice and the lock another process may have taken the last free move or ended the
// split point, so both conditions are tested again. An empty result only means that the caller
// should try later.
std::optional<searcher_job> distrib_fetch_job(position& p) {
    const std::optional<int> ply = distrib_choose_job();
    if (!ply) return std::nullopt;
    const distrib_lock lock;
    split_point& split = split_points[*ply];
    const std::optional<int> slot = takes_help(split) ? first_free_slot(split) : std::nullopt;
    if (!slot) return std::nullopt;
    return take_job(*ply, *slot, p);
}

int search_job(const searcher_job& job, position& p) {
    ply_entry& entry = current_ply(p);
    // Both values are worked out before make_move, while `p` is still the position in which the
    // move is chosen.
    entry.move_see = evaluate_exchange(job.move, p);
    entry.lmr_reduction = late_move_reduction(job.move, job.number, p);
    distrib_replay_reps(p);
    make_move(job.move, p);
    const int score = search_made_move(job, entry.lmr_reduction, p);
    undo_move(job.move, p);
    distrib_restore_reps(p);
    // What a search returns while it unwinds need not be the mark of a stop.
    return ctl_stopnow ? STOPPED : score;
}

}  // namespace morvane
