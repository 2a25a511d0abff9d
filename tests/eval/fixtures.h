// Positions made ready for single terms of the evaluation, and tables of expected scores.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "support/positions.h"

namespace morvane {

// The same position with the board turned over and the colours exchanged.
std::string mirrored(std::string_view fen);

// Sets up `pos` as a game position, with fresh evaluation state and its pawn_info filled.
position& game_position(std::string_view fen);

void force_phase(position& p, std::uint32_t phase);

int full_score(position& p);

struct scored_position {
    std::string_view fen;
    int score;
    int mirror_score = -score;
};

// Checks a term, which counts from White's side, on each position and on its mirror.
void expect_scores(const std::function<int(position&)>& term,
                   std::initializer_list<scored_position> cases);

}  // namespace morvane
