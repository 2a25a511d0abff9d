/*
 * Adds up one side's penalties on squares seen from that side, so the same templates serve both
 * colours, and applies the sign at the end. Slow development counts in every call; the castling
 * terms also depend on the flags saved at the search root.
 */
#include "eval/development.h"

#include "eval/pawn_info.h"
#include "eval/phase_tables.h"
#include "eval/table_builders.h"

namespace morvane {
namespace {

constexpr int BLOCKED_C_PAWN = 6, BLOCKED_CENTRE_PAWN = 12, MINOR_BEHIND_QUEEN = 6;
constexpr int NOT_CASTLED = 24, CASTLING_FORFEITED = 2;

template <colour Us>
int slow_development(const position& p) {
    const bitboard pawns = p.brdP[Us];
    int penalty = 0;
    if ((pawns & own_squares(Us, C2, D4, E4)) == own_squares(Us, C2, D4) &&
        any_on<Us>(p.brdS[Us] | p.brdG[Us], C3))
        penalty += BLOCKED_C_PAWN;
    if (any_on<Us>(shifted(pawns, forward(Us)) & p.brd, D3, E3)) penalty += BLOCKED_CENTRE_PAWN;
    // With no queen on d1, each minor piece still at home costs 6, so 24 at most.
    if (!any_on<Us>(p.brdH[Us], D1))
        penalty += MINOR_BEHIND_QUEEN * count_bits((p.brdS[Us] & own_squares(Us, B1, G1)) |
                                                   (p.brdG[Us] & own_squares(Us, C1, F1)));
    return penalty;
}

// Castling is left on one wing only, and that is the worse sheltered.
template <colour Us>
int wrong_rook_moved(const position& p) {
    // Past this line exactly one rook has moved.
    if (!may_yet_castle(p.pflg, Us) || !has_flag(p, flag_for(Us, Wa1 | Wh1))) return 0;
    const wing remaining = has_flag(p, flag_for(Us, Wa1)) ? KING_SIDE : QUEEN_SIDE;
    const int worse_by =
        shelter_of(p.pawn_info, Us, remaining) - shelter_of(p.pawn_info, Us, other_wing(remaining));
    return worse_by > 0 ? entry_or_last(phase_data.king_danger_table[Us], 2 * worse_by) : 0;
}

template <colour Us>
int castling_put_off(const position& p) {
    if (may_yet_castle(p.pflg, Us)) return NOT_CASTLED;
    // Ranges from 24 + 2 = 26 to 24 + 2 * 3 * 3 = 42, the latter against a queen when rootstm is
    // this side.
    return NOT_CASTLED +
           CASTLING_FORFEITED * (p.brdH[other(Us)] ? 3 : 1) * (p.rootstm == Us ? 3 : 1);
}

template <colour Us>
int development_penalty(const position& p) {
    const std::uint32_t root_flags = p.plies[ROOT_PLY].saved.saved_pflg;
    int penalty = slow_development<Us>(p);
    if (!(root_flags & flag_for(Us, OO_Wht | OOO_Wht))) penalty += wrong_rook_moved<Us>(p);
    // Castling rights already gone at the root cost nothing here; only losing or delaying them
    // within the search does.
    if (may_yet_castle(root_flags, Us)) penalty += castling_put_off<Us>(p);
    return penalty;
}

}  // namespace

int evaluate_white_development(const position& p) { return -development_penalty<WHT>(p); }
int evaluate_black_development(const position& p) { return development_penalty<BLK>(p); }

}  // namespace morvane
