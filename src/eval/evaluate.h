// The static evaluation. Its terms count from White's side with a pawn as 100; only the result is
// turned to the side to move and doubled to the search's scale.
#pragma once

#include <cstdint>

#include "board/position.h"

namespace morvane {

// The largest swing of the king and piece terms seen so far, a pawn being 100. The margins of the
// lazy exits grow with it; the search sets it back at each root.
constexpr int INITIAL_LPS = 125;
inline int lps = INITIAL_LPS;

struct eval_counters {
    std::uint32_t ev_fast;            // lazy exits of either kind
    std::uint32_t ev_true;            // calls that got past the first lazy exit
    std::uint32_t pht_hit;            // pawn structures found in the hash
    std::uint32_t egtb_eval_tries;    // pawn races,
    std::uint32_t egtb_eval_hits;     // those that a tablebase decided,
    std::uint32_t eval_static_promo;  // and those decided by counting moves
};
inline eval_counters eval_stats;

// Puts lps and the phase tables as at the start of a game; all other tables are constants.
void init_evaluation();

// The score for the side to move, a pawn being 200. A position that is clearly outside the window
// gets exactly alpha or beta; a full score may lie outside it too.
//
// Needs the phase bits of pflg, the current ply's remaining depth and the flags saved at the root
// ply, but not the attack maps. Of the position it writes only pawn_info and the scratch fields.
int evaluate(int alpha, int beta, position& p);

}  // namespace morvane
