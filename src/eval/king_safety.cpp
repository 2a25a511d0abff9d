#include "eval/king_safety.h"

#include "board/geometry.h"
#include "eval/development.h"
#include "eval/pawn_info.h"
#include "eval/phase_tables.h"
#include "eval/table_builders.h"

namespace morvane {
namespace {

// clang-format off
constexpr auto king_base_danger = from_blacks({
    1, 0, 2, 3, 3, 2, 0, 1,
    1, 1, 2, 3, 3, 2, 1, 1,
    3, 3, 3, 3, 3, 3, 3, 3,
    4, 4, 4, 5, 5, 4, 4, 4,
    5, 5, 5, 6, 6, 5, 5, 5,
    6, 6, 6, 6, 6, 6, 6, 6,
    7, 7, 7, 7, 7, 7, 7, 7,
    8, 8, 8, 8, 8, 8, 8, 8,
});

// Where a White king on its back rank shuts in a rook, by the king's file.
constexpr std::array<bitboard, 8> rook_block = {
    board_of(A2), board_of(A2, A1), board_of(A2, A1, B1), 0,
    0, board_of(H2, H1, G1), board_of(H2, H1), board_of(H2),
};
// clang-format on

// What goes with a king's square, so that one look-up answers for all of it.
struct king_post {
    bitboard roof;     // on the back rank, the squares to step out to
    bitboard shut_in;  // on the back rank, where a rook is shut in
    bitboard hole;     // b2 or g2, on the king's wing
    bitboard wedge;    // c3 or f3, from where the enemy keeps a hold on the hole
    int base_danger;
    int off_the_edge;  // the square itself, or its neighbour for a king on a rook's file
    wing flank;
    bool is_central;
};

constexpr auto king_posts = per_colour_and_square([](colour side, int king) {
    const int file = file_of(king);
    const bool king_side = wing_of(king) == KING_SIDE;
    return king_post{.roof = king_attacks[king] & relative_rank_mask(side, RANK_2),
                     .shut_in = relative_board(side, rook_block[file]),
                     .hole = own_squares(side, king_side ? G2 : B2),
                     .wedge = own_squares(side, king_side ? F3 : C3),
                     .base_danger = king_base_danger[side][king],
                     .off_the_edge = king + (file == FILE_A) - (file == FILE_H),
                     .flank = wing_of(king),
                     .is_central = file == FILE_D || file == FILE_E};
});

constexpr int NO_FLIGHT_SQUARE = 2, ROOK_SHUT_IN = 40;

// Points of danger.
constexpr int OPEN_KING_FILE = 4, OPEN_NEXT_FILE = 2, MATING_WEDGE = 3;

// Amounts of piece material: both sides' together, or the attacker's alone.
constexpr int HALF_OF_ALL_PIECES = 6000, QUEENS_ALONE = 3600, SMALL_ATTACKING_FORCE = 3300;

int open_file_danger(const position& p, int file) {
    const auto is_open = [&](int which) { return !(all_pawns(p) & file_mask(which)); };
    return OPEN_KING_FILE * is_open(file) +
           OPEN_NEXT_FILE * (is_open(file - 1) + is_open(file + 1));
}

// Judged by the wings that the king can still go to.
template <colour Us>
int danger_before_castling(const position& p) {
    const int king_side = shelter_of(p.pawn_info, Us, KING_SIDE);
    const int queen_side = shelter_of(p.pawn_info, Us, QUEEN_SIDE);
    const int shelter = has_flag(p, flag_for(Us, Wa1))   ? king_side
                        : has_flag(p, flag_for(Us, Wh1)) ? queen_side
                                                         : (queen_side + 2 * king_side) / 3;
    return shelter + open_file_danger(p, FILE_E);
}

template <colour Us>
int danger_where_it_stands(const position& p, const king_post& post) {
    constexpr colour Them = other(Us);
    int danger = shelter_of(p.pawn_info, Us, post.flank);
    if (((p.brdG[Them] | p.brdP[Them]) & post.wedge) && !(p.brdP[Us] & post.hole) && p.brdH[Them])
        danger += MATING_WEDGE;
    if (post.is_central) danger += open_file_danger(p, file_of(p.king_sq[Us]));
    return danger;
}

// As the attackers are traded off the danger fades, and the king's place in an ending begins to
// count. Lowers `danger` and returns the score for that place.
template <colour Us>
int fade_with_material(const position& p, int& danger) {
    constexpr colour Them = other(Us);
    const int king = p.king_sq[Us], pieces = p.all_w_pcs + p.all_b_pcs;
    const int base = king_base_danger[Us][king], placement = phase_data.king_table[Us][king];
    if (!p.brdH[Them]) {
        // Exactly half counts as few for White's king, but not for Black's.
        const bool few = Us == WHT ? pieces <= HALF_OF_ALL_PIECES : pieces < HALF_OF_ALL_PIECES;
        if (few) danger -= std::min(base, 1);
        danger >>= 1;
        return few ? placement / 8 : 0;
    }
    if (pieces <= QUEENS_ALONE) {
        danger -= std::min(base, 3);
        return placement / 4;
    }
    if (piece_material(p, Them) <= SMALL_ATTACKING_FORCE) {
        danger = (danger - std::min(base, 1)) * 3 >> 2;
        return placement / 8;
    }
    return 0;
}

template <colour Us>
int king_safety(position& p) {
    const king_post& post = king_posts[Us][p.king_sq[Us]];
    int danger = post.base_danger;
    if (!has_castled(p, Us) && may_yet_castle(p.pflg, Us)) {
        danger += danger_before_castling<Us>(p);
    } else {
        danger += danger_where_it_stands<Us>(p, post);
        p.eval_king_sq[Us] = post.off_the_edge;
    }
    const int placement = fade_with_material<Us>(p, danger);
    p.king_danger[Us] = danger;
    return placement - entry_or_last(phase_data.king_danger_table[Us], danger);
}

// Behind a whole king side, a point for the missing f-pawn that the shelter passes over. Any other
// king pays the point when the queen side is whole or nearly so.
template <colour Us>
bool has_extra_danger_point(const position& p) {
    if (!has_flag(p, flag_for(Us, OOO_Wht)) && shelter_of(p.pawn_info, Us, KING_SIDE) == 0)
        return !any_on<Us>(p.brdP[Us], F2);
    return shelter_of(p.pawn_info, Us, QUEEN_SIDE) <= 1;
}

template <colour Us>
int king_placement(position& p) {
    const int king = p.king_sq[Us];
    const bool ending = has_flag(p, Ending);
    int score = ending ? phase_data.king_table[Us][king] : 0;
    if (relative_rank(Us, king) != RANK_1) return score;

    const king_post& post = king_posts[Us][king];
    if (holds_all(p.brdP[Us], post.roof)) score -= NO_FLIGHT_SQUARE;
    if (p.brdW[Us] & post.shut_in) score -= ROOK_SHUT_IN;
    if (!ending && (has_castled(p, Us) || may_yet_castle(p.pflg, Us)))
        p.king_danger[Us] += has_extra_danger_point<Us>(p);
    return score;
}

}  // namespace

int evaluate_king_safety(position& p) { return king_safety<WHT>(p) - king_safety<BLK>(p); }

int evaluate_king_placement(position& p) { return king_placement<WHT>(p) - king_placement<BLK>(p); }

}  // namespace morvane
