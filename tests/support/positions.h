// Positions for tests: from FEN, by playing moves, and from seeded random games.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/fen.h"
#include "board/position.h"

namespace morvane {

constexpr std::string_view BUSY_FEN =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";
constexpr std::string_view MOST_MOVES_FEN = "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - -";

// Black to move, whose queen on c3 is attacked. In the fourth iteration its capture on c4, the
// first root move, takes the real program 0.17 to 0.28 s.
constexpr std::string_view SLOW_FIRST_MOVE_FEN =
    "r1b1k2r/pp1n1p2/2p1p3/6pn/2PP4/2q3B1/P3KPPP/2RQ1B1R b kq -";

// Sets up `pos` with its legal moves generated. A FEN that ends after the side to move has neither
// castling nor en passant. Throws when it is not a valid position.
position& set_up(std::string_view fen);

std::vector<move_word> listed_moves(const move_lists& lists);
std::vector<move_word> legal_moves(position& p);

// The legal move with this coordinate text; throws when there is none.
move_word move_named(position& p, std::string_view coordinates);

// Plays blank-separated moves as game moves, so that the position stays at the root ply.
void play(position& p, std::string_view moves);

// The bytes of the position's head, for comparing before and after.
std::string head_of(const position& p);

// Plays random games in `pos` from a few varied starts and visits every position, at the root ply
// with its legal moves generated. Stops at the first test failure.
void for_random_positions(unsigned seed, int games, const std::function<void(position&)>& visit);

}  // namespace morvane
