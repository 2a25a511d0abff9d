// Split points: the open nodes of the master's top search, whose moves searcher processes may take.
// The master goes through them even when it is alone. Record p serves ply p; record 0 holds what
// concerns the whole group. All processes map the same bytes, so the layout is fixed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/spin_lock.h"
#include "search/control.h"
#include "search/node.h"

namespace morvane {

enum slot_state : std::int32_t {
    SLOT_FREE,
    SLOT_RESERVED,  // for the master: the first real move, and a null move before it
    SLOT_WITH_MASTER,
    SLOT_WITH_SEARCHER,
    SLOT_FINISHED,
};

constexpr int NO_RESULT = STOPPED;

struct split_move {
    move_word move;
    slot_state state;
    std::int32_t alpha, beta;  // the master's window when the slot was published or taken
    std::int32_t score;
    std::int32_t no_alpha;  // the result must not raise m_alfa or become the best move
    std::int32_t no_beta;   // the result must not lower m_beta
    picker_phase phase;
};

// Written under split_lock; the relaxed fields are also read or counted without it.
struct split_point {
    std::array<split_move, 256> moves;
    std::int32_t slot_count, done_count;
    std::int32_t m_alfa, m_beta;
    std::int32_t top_slot;  // the highest handed out
    std::int32_t workers;
    std::int32_t alpha_raised;
    relaxed<std::int32_t> active, generation, aborted, abort_ply;
    relaxed<std::int32_t> master_taken, searcher_taken;

    // Record 0 only; its generation is the last one given out.
    std::int32_t deepest_split;
    spin_lock_word split_lock;
    std::int32_t adist_moves;
    relaxed<std::int32_t> dist_moves;
    std::int32_t lcl_moves;

    position pos_image;  // the head and the ply entries up to this ply
    std::int32_t iter_depth, mtply, ssplit, gtm;

    // The node's values, each behind its address in the master, who alone reads through it.
    const std::int32_t* depth_ref;
    std::int32_t depth;
    const std::int32_t* ext_ref;
    std::int32_t ext_total;
    const node_flags* flags1_ref;
    node_flags flags1;
    const node_flags* flags2_ref;
    node_flags flags2;
    const search_node_type* node_type_ref;
    search_node_type node_type;

    repetition_table rep3_copy;  // record 0 only
};
static_assert(sizeof(split_move) == 32 && sizeof(split_point) == 375376);
static_assert(offsetof(split_point, slot_count) == 8192 &&
              offsetof(split_point, split_lock) == 8248);
static_assert(offsetof(split_point, pos_image) == 8264 &&
              offsetof(split_point, iter_depth) == 276976);
static_assert(offsetof(split_point, rep3_copy) == 277068);

inline std::span<split_point> split_points;

inline split_point& group_record() { return split_points[0]; }

// Readies zeroed records, and leaves split_lock held.
void prepare_split_points();

// A searcher's current job. The master's stay as they are.
inline int dist_job_ply = ROOT_PLY, dist_job_generation = 1;

// The split point that the master opened or served last.
inline int dist_split_ply = ROOT_PLY;

// Null moves that this process has refuted.
inline int iNullUpd = 0;

// Holds split_lock while it lives, and takes it back from a process that has died with it; whatever
// a searcher writes under the lock must make sense when it is cut short at any point.
// Every routine below takes the lock itself, the checks aside.
struct distrib_lock {
    distrib_lock();
    ~distrib_lock();
    distrib_lock(const distrib_lock&) = delete;
    distrib_lock& operator=(const distrib_lock&) = delete;
};

// The head and the ply entries up to `ply`: all that a search from there needs but the repetitions.
void copy_position_image(position& to, const position& from, int ply);

// Around an iteration.

// Starts the repetition table's search counts afresh and hands it to the searchers, and with it the
// evaluation's phase tables, in the image of record 0.
void publish_rep3table(position& p);

// In a searcher that holds the lock.
void adopt_phase_tables();

void distrib_publish_ssplit();
void distrib_clear_splits();

// The master at a node.

// Opens the split point of a prepared node, which must outlive its use.
void distrib_open_split(const search_node& node);

// The master's next move, with the picker's move_phase set for it: a free one, else one that a
// searcher has not finished, else NO_MOVE.
move_word distrib_next_move(const search_node& node, int beta);

void distrib_close_splits_below(int ply);

void distrib_refute_null(int ply, move_word move);

// Results.

struct split_result {
    int ply;
    move_word move;
    int score;
    int alfa = 0, beta = 0;  // the master's window; a searcher's post moves no bound
    int generation = 0;      // of a searcher's job
    bool no_alpha = false, no_beta = false;
    const char* tag;
};

// Records the result. Returns the best finished score within the window, or -STOPPED for a stale
// job; `best_move`, if given, becomes the move of the best score above alfa.
int distrib_post_result(const split_result& result, move_word* best_move);

// The last finished move that scored above the bound, or NO_MOVE.
move_word distrib_best_result(int ply, int bound);

// Stopping work that is no longer wanted.

// After a cut at `ply`: the split points from there down are useless.
void distrib_abort_splits(int ply);

enum abort_state : int { NOT_ABORTED = 0, ABORTED_ABOVE = 2, ABORTED_HERE = 3 };

// In a searcher both set ctl_dist_stop and ctl_stopnow when the job has gone stale.
abort_state distrib_check_abort(int ply);
void distrib_check_job();

inline bool split_was_aborted(int ply) {
    return ctl_distribution && distrib_check_abort(ply) != NOT_ABORTED;
}

inline bool job_was_withdrawn() {
    if (!ctl_client) return false;
    distrib_check_job();
    return ctl_dist_stop;
}

}  // namespace morvane
