// The book's moves in one position, their weights, and the draw among them.
#pragma once

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_format.h"

namespace morvane {

struct book_candidate {
    std::string move;     // in the protocol's coordinate text
    game_counters games;  // of the position it leads to
    double weight = 0;    // only its whole part counts in the draw
};

using candidate_list = std::vector<book_candidate>;

// The legal ones among the moves stored for `p`, whose head node is `node`.
std::optional<candidate_list> load_available_moves(const book_pos& p, std::uint32_t node,
                                                   const legality_test& is_legal);

// A move weighs more the more often it was played and the better `mover` did with it.
void compute_weights(candidate_list& candidates, colour mover);

constexpr int MAX_BOOK_RANDOM = 32767;

extern std::mt19937_64 book_random;

// From 0 to MAX_BOOK_RANDOM.
int draw_book_random();

// The move that the draw selects; its weight becomes 0, so that it is not given twice. The highest
// draw selects none.
std::optional<std::string> pick_book_move(candidate_list& candidates, int draw);

}  // namespace morvane
