#include "eval/endgames.h"

#include <optional>

#include "eval/pawn_masks.h"

namespace morvane {
namespace {

// By the square of the king that is being mated.
// clang-format off
constexpr square_values mate_edge_table = {
    101, 96, 93, 90, 90, 93, 96, 100,
     96, 81, 71, 61, 61, 71, 81,  96,
     93, 71, 60, 50, 50, 60, 71,  93,
     90, 61, 50, 40, 40, 50, 61,  90,
     90, 61, 50, 40, 40, 50, 61,  90,
     93, 71, 60, 50, 50, 60, 71,  93,
     96, 81, 71, 61, 61, 71, 81,  96,
    101, 96, 93, 90, 90, 93, 96, 100,
};

constexpr square_values kbn_light_table = {
    120, 100, 85, 70, 60, 50,  40,  35,
    100,  75, 60, 50, 40, 30,  20,  40,
     85,  60, 50, 40, 30, 20,  30,  50,
     70,  50, 40, 10, 10, 30,  40,  60,
     60,  40, 30, 10, 10, 40,  50,  70,
     50,  30, 20, 30, 40, 50,  60,  85,
     40,  20, 30, 40, 50, 60,  75, 100,
     35,  40, 50, 60, 70, 85, 100, 120,
};
// clang-format on

constexpr square_values kbn_dark_table =
    per_square([](int square) { return kbn_light_table[square ^ FILE_H]; });

constexpr int KINGS_CLOSE = 45, PER_STEP_BETWEEN_KINGS = 15;
constexpr int PER_STEP_TO_CORNER = 4;
constexpr int LONE_PAWN_ON_SEVENTH = 66;

// Rook's pawns, alone or with a bishop, against a side without pieces. No answer for anything else.
template <colour Us>
std::optional<endgame_verdict> recognize_rook_pawns(const position& p) {
    constexpr colour Them = other(Us);
    const bitboard pawns = p.brdP[Us], bishop = p.brdG[Us];
    if (piece_material(p, Them) != 0 || !pawns || (pawns & file_range(FILE_B, FILE_G)))
        return std::nullopt;
    if (!bishop && piece_material(p, Us) != 0) return std::nullopt;

    constexpr endgame_verdict OPEN{EG_NONE};
    const int leader = foremost(Us, pawns), corner = promotion_square(Us, leader);
    if ((pawns & ~file_mask(leader)) || (bishop & squares_coloured_like(corner))) return OPEN;

    const int defender = p.king_sq[Them], tempo = p.stm == Them;
    int steps = king_distance(defender, corner);
    if (steps <= 1) return endgame_verdict{EG_DRAW};
    if (steps >= king_distance(p.king_sq[Us], corner) + tempo) return OPEN;
    if (!bishop) {
        steps = king_distance(defender, relative_square(Us, file_of(corner) == FILE_A ? B7 : G7));
        if (steps >= king_distance(leader, corner) + tempo) return OPEN;
    }
    return endgame_verdict{Us == WHT ? EG_WHITE_ROOK_PAWN : EG_BLACK_ROOK_PAWN,
                           seen_by(Us, PER_STEP_TO_CORNER * steps)};
}

bool cannot_win(const position& p, colour side) {
    return !p.brdP[side] && piece_material(p, side) <= piece_value[BISHOP];
}

const square_values& mating_table(const position& p, colour strong) {
    const bool bishop_and_knight =
        piece_material(p, strong) == piece_value[BISHOP] + piece_value[KNIGHT] && p.brdG[strong] &&
        p.brdS[strong] && piece_material(p, other(strong)) == 0;
    if (!bishop_and_knight) return mate_edge_table;
    return p.brdG[strong] & DARK_SQUARES ? kbn_dark_table : kbn_light_table;
}

// Whether our two pawns are held up while our king is away from the enemy's pawn on its seventh.
template <colour Us>
bool is_outrun_by_lone_pawn(const position& p) {
    constexpr colour Them = other(Us);
    const bitboard ours = p.brdP[Us], theirs = p.brdP[Them];
    if (count_bits(ours) != 2 || count_bits(theirs) != 1 ||
        !(theirs & relative_rank_mask(Them, RANK_7)) || (ours & relative_rank_mask(Us, RANK_7)) ||
        king_distance(p.king_sq[Us], lowest_bit(theirs)) <= 1)
        return false;
    // Of two pawns abreast, White's leader is the left-hand one and Black's the right-hand one.
    const int leader = foremost(Us, ours), blocker_file = file_of(p.king_sq[Them]);
    // The files beside the leader wrap round the board: the a-file and the h-file are neighbours.
    const bool beside = blocker_file == file_of(leader - 1) || blocker_file == file_of(leader + 1);
    return blocker_file == file_of(leader) ||
           (beside && ranks_ahead(Us, leader, p.king_sq[Us]) > 0);
}

}  // namespace

endgame_verdict recognize_endgame(const position& p) {
    if (!all_pawns(p)) return {EG_DRAW};
    // When both sides have only rook's pawns, White's are the ones that are judged.
    if (const auto verdict = recognize_rook_pawns<WHT>(p)) return *verdict;
    if (const auto verdict = recognize_rook_pawns<BLK>(p)) return *verdict;
    if (cannot_win(p, WHT)) return {EG_WHITE_CANNOT_WIN};
    if (cannot_win(p, BLK)) return {EG_BLACK_CANNOT_WIN};
    return {EG_NONE};
}

int evaluate_mating_ending(const position& p) {
    if (p.material == 0) return 0;
    const colour strong = p.material > 0 ? WHT : BLK;
    const int closeness =
        KINGS_CLOSE - PER_STEP_BETWEEN_KINGS * king_distance(p.king_sq[WHT], p.king_sq[BLK]);
    return seen_by(strong, mating_table(p, strong)[p.king_sq[other(strong)]] + closeness);
}

int evaluate_rook_pawn_ending(const position& p) {
    if (p.w_all_rq != 1 || p.b_all_rq != 1 || p.w_all_nb != 0 || p.b_all_nb != 0) return 0;
    return LONE_PAWN_ON_SEVENTH * (is_outrun_by_lone_pawn<BLK>(p) - is_outrun_by_lone_pawn<WHT>(p));
}

}  // namespace morvane
