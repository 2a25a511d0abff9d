// A search to a fixed depth whose node count depends on nothing but the position and the code.
#pragma once

#include <cstdint>

#include "board/legal_moves.h"
#include "eval/phase_tables.h"
#include "search/iteration.h"
#include "search/lines.h"
#include "search/root_order.h"
#include "search/statistics.h"
#include "search/tables.h"

namespace morvane {

struct search_outcome {
    move_word move;
    int score;
    std::uint64_t nodes;
};

// Readies the attached tables for a search of `p` as a new game position.
inline void start_afresh(position& p) {
    ctl_xboard = true;  // and so silent, as long as nobody asks for thinking lines
    root_node_order = false;
    generate_legal_moves(p);
    recompute_phase_tables(p);
    clear_search_tables();
    begin_search();
    resume_search();
}

inline search_outcome search_to_depth(position& p, int depth) {
    search_outcome outcome{};
    for (int iteration = FIRST_ITERATION; iteration <= depth; ++iteration) {
        outcome.score = search_iteration(iteration, p);
        outcome.move = root_line()[0];
        outcome.nodes += nodes_searched();
    }
    return outcome;
}

}  // namespace morvane
