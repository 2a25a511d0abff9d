/*
 * Classes a position as opening, middlegame or ending from the mover's development, the material
 * and the phase two plies earlier. The phases are tried in that order, and a later phase once
 * reached shuts out the earlier ones.
 */
#include "board/game_phase.h"

namespace morvane {
namespace {

// By the pawns still on c2, d2, e2 and f2; bit 0 is c2.
constexpr std::array<int, 16> phase_development = {7, 6, 5, 4, 5, 4, 3, 2, 5, 4, 3, 2, 3, 2, 1, 0};

constexpr int DEVELOPED = 14;
constexpr int MIDDLEGAME_MATERIAL = 22 * piece_value[PAWN];

int development(const position& p) {
    const colour us = p.stm;
    // A captured man also counts as having left.
    const auto has_left = [&](piece_type type, int home) {
        return !contains(men(p, us, type), relative_square(us, home));
    };
    // With the four pawns and all minor pieces away, but the king on e1 and not castled: 7 + 4 + 2
    // + 2 + 3 + 0 - 4 = 14, just enough to leave the opening.
    return phase_development[p.brdP[us] >> relative_square(us, C2) & 15] +
           4 * has_left(KNIGHT, G1) + 2 * has_left(KNIGHT, B1) + 2 * has_left(BISHOP, C1) +
           3 * has_left(BISHOP, F1) + 3 * has_left(KING, E1) - 4 * !has_castled(p, us);
}

bool is_special_ending(const position& p) {
    const int white = p.w_all_nb + p.w_all_rq, black = p.b_all_nb + p.b_all_rq;
    // Only White's two minor pieces against a major one count, not Black's.
    const bool minors_against_major =
        white == 2 && p.w_all_nb == 2 && black == 1 && p.b_all_rq == 1;
    return !all_pawns(p) || (white <= 1 && black <= 1) || white == 0 || black == 0 ||
           minors_against_major;
}

std::uint32_t classify(const position& p) {
    // Two plies back the same side was to move. Up to ply 2 no earlier phase is consulted.
    const std::uint32_t earlier = p.crntply > 2 ? p.plies[p.crntply - 2].saved.saved_pflg : 0;
    if (!(earlier & (Middle | Ending)) && development(p) < DEVELOPED) return Opening;
    if (!(earlier & Ending) && p.all_w_pcs + p.all_b_pcs >= MIDDLEGAME_MATERIAL) return Middle;
    return is_special_ending(p) ? Ending | SpecEnd : Ending;
}

}  // namespace

void set_game_phase(position& p) { p.pflg = (p.pflg & ~GAME_PHASE_BITS) | classify(p); }

}  // namespace morvane
