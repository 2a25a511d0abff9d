// Endings that the general terms misjudge. Scores are from White's side.
#pragma once

#include "board/position.h"

namespace morvane {

enum endgame_code : int {
    EG_NONE = 0,
    EG_DRAW = 1,
    EG_WHITE_CANNOT_WIN = -1,
    EG_BLACK_CANNOT_WIN = -2,
    EG_WHITE_ROOK_PAWN = -3,  // the defending king will reach the corner in time
    EG_BLACK_ROOK_PAWN = -4,
};

struct endgame_verdict {
    endgame_code code = EG_NONE;
    int score = 0;  // on the search's scale; it stands for the whole evaluation when is_final()

    bool is_final() const {
        return code == EG_DRAW || code == EG_WHITE_ROOK_PAWN || code == EG_BLACK_ROOK_PAWN;
    }
};

// At most one minor piece each, or two knights each.
constexpr bool has_little_material(const position& p) {
    constexpr int TWO_KNIGHTS = 2 * piece_value[KNIGHT];
    return (p.all_w_pcs < piece_value[ROOK] && p.all_b_pcs < piece_value[ROOK]) ||
           (p.all_w_pcs == TWO_KNIGHTS && p.all_b_pcs == TWO_KNIGHTS &&
            !(p.brdG[WHT] | p.brdG[BLK]));
}

// For positions that has_little_material accepts.
endgame_verdict recognize_endgame(const position& p);

// For positions without pawns: drives the weaker king to the edge, or to the corner where bishop
// and knight can mate it. A pawn is 100.
int evaluate_mating_ending(const position& p);

// One heavy piece each, where a lone pawn about to queen outweighs two that are held. A pawn is
// 100.
int evaluate_rook_pawn_ending(const position& p);

}  // namespace morvane
