// A searcher's jobs: choosing a move from the master's split points, and searching it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "search/node.h"

namespace morvane {

// Searchers help at the deepest few split points only.
constexpr int CANDIDATE_SPLITS = 4;

// Of the time-stamp counter.
inline std::uint64_t ticks_per_sec = 1;

struct job_counters {
    std::array<int, CANDIDATE_SPLITS> iL;  // jobs taken, from the deepest split point upwards
    int iSpin;                             // requests refused by the back-off
    int iC1, iC2, iC3;                     // null-window searches, their re-searches, full ones
};

inline job_counters job_stats;

// A copy of all that the search needs from the split point, which the master may rewrite at any
// time. The ply and the generation are in dist_job_ply and dist_job_generation.
struct searcher_job {
    move_word move;
    int number;  // among the node's moves after the first
    int m_alfa, m_beta;
    bool has_bound;  // a result has come in that a null window can be tried against
    int depth;       // with the node's extension
    node_flags flags;
    search_node_type node_type;
    bool new_rep3table;  // the first job of an iteration
};

// The ply of the split point that most deserves help and has a free move. It looks without the
// lock, so that idle searchers do not hold the master up, and the answer is only a guess.
std::optional<int> distrib_choose_job();

// Takes a move and makes `p`, the search's parameters and the evaluation's tables the master's.
std::optional<searcher_job> distrib_fetch_job(position& p);

// The move's score, or STOPPED with either sign when the job is no longer wanted.
int search_job(const searcher_job& job, position& p);

}  // namespace morvane
