// What the search says about its work: thinking lines, the console display, the statistics of an
// iteration and the kibitz line.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "logs/text_buffer.h"

namespace morvane {

inline bool post_enabled = false;    // send thinking lines in xboard mode
inline bool kibitz_enabled = false;  // "-k"

// Sent again after a ponder hit.
inline text_buffer last_thinking_line;

// Built after each iteration while kibitzing; the turn sends it with its move.
inline text_buffer kibitz_line;

bool is_kibitzing();

void reset_search_statistics();

// Outside xboard mode: the heading of an iteration, and each root move as its search begins.
void print_iteration_banner();
void print_current_move(move_word move);

// The root's new best line, whose score is from the engine's side.
void print_thinking(int score, const position& p);

struct iteration_summary {
    int score, previous_score;             // from the opponent's side; the first may be STOPPED
    std::int64_t iteration_ms, search_ms;  // both above 0
    std::uint32_t search_nodes;
};

void print_iteration_info(const iteration_summary& summary, const position& p);

}  // namespace morvane
