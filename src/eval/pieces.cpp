#include "eval/pieces.h"

#include "eval/pawn_info.h"
#include "eval/pawn_masks.h"
#include "eval/piece_tables.h"

namespace morvane {
namespace {

// Tropism is a side's pull towards the enemy king. By distance in king's moves...
using tropism_table = std::array<std::int8_t, 8>;
constexpr tropism_table PIECE_TROPISM = {3, 3, 3, 2, 1, 0, 0, 0};
constexpr tropism_table QUEEN_TROPISM = {4, 4, 4, 2, 1, 0, 0, 0};
// ...and in files, for a piece with no pawn of its own in front of it.
constexpr tropism_table ROOK_FILE_TROPISM = {4, 3, 1, 0, 0, 0, 0, 0};
constexpr tropism_table QUEEN_FILE_TROPISM = {5, 5, 3, 0, 0, 0, 0, 0};

// [king][square]. A rook or queen with a clear file ahead takes the greater of its two pulls.
constexpr auto tropism_by_squares(const tropism_table& by_distance,
                                  const tropism_table& by_files = {}) {
    return per_square([&](int king) {
        return per_square([&](int square) {
            return std::max(by_distance[king_distance(king, square)],
                            by_files[files_apart(king, square)]);
        });
    });
}

constexpr auto piece_tropism = tropism_by_squares(PIECE_TROPISM);

// [whether a pawn of its own is in front of it][king][square]
constexpr std::array rook_tropism = {tropism_by_squares(PIECE_TROPISM, ROOK_FILE_TROPISM),
                                     piece_tropism};
constexpr std::array queen_tropism = {tropism_by_squares(QUEEN_TROPISM, QUEEN_FILE_TROPISM),
                                      tropism_by_squares(QUEEN_TROPISM)};

// By the enemy king's square: the far side of the board.
constexpr auto offside_squares = per_square([](int king) {
    return file_of(king) >= FILE_F   ? file_range(FILE_A, FILE_B)
           : file_of(king) <= FILE_C ? file_range(FILE_G, FILE_H)
                                     : 0;
});

constexpr int QUEEN_OFFSIDE = 8, LEAST_TROPISM = -8;

// By a side's whole tropism, from LEAST_TROPISM upwards. The last entry serves for any more.
constexpr std::array tropism_base = {-26, -26, -21, -21, -16, -16, -11, -6,  0,   3,   6,   11,
                                     13,  17,  21,  26,  31,  36,  41,  46,  51,  56,  61,  66,
                                     71,  76,  81,  86,  91,  96,  101, 106, 110, 115, 120, 124};
constexpr auto tropism_scale = [] {
    auto scale = tropism_base;
    for (int& value : scale) value = value * 120 / 100;
    return scale;
}();

// In sixteenths, by the danger index of the king that is approached.
constexpr std::array RISING_WEIGHT = {16, 16, 16, 16, 17, 17, 18, 18, 19, 19, 20, 20, 21,
                                      21, 22, 22, 22, 23, 23, 24, 24, 25, 25, 26, 26};
constexpr auto danger_weight = padded<64>(padded<61>(RISING_WEIGHT, 27), 28);

constexpr int BLOCKS_ENEMY_CENTRE_PAWN = 12, BISHOP_BLOCKS_CENTRE_PAWN = 18;
constexpr int BISHOP_BEHIND_LOCKED_PAWN = 15, BISHOP_WALLED_IN = 6;
constexpr int RIM_BISHOP = 15, RIM_BISHOP_ON_OPEN_FILE = 22, RIM_BISHOP_BEFORE_PAWN = 5;
constexpr int BISHOP_PAIR = 25, PAWN_ON_BISHOPS_COLOUR = 2, BISHOP_OUTRANGES_KNIGHT = 20;
constexpr int FIANCHETTO_READY = 7, FIANCHETTO_UNFILLED = 10, FIANCHETTO_HOLE = 15;
constexpr int OPEN_FILE = 20, HALF_OPEN_FILE = 5, ROOK_WALLED_IN = 7, ROOK_BEHIND_PASSER = 16;
constexpr int ROOK_ON_SEVENTH = 30, ROOK_ON_CLEAR_SEVENTH = 50;
constexpr int DOUBLED_ON_SEVENTH = 24, DOUBLED_AGAINST_CASTLED = 16, ENEMY_BISHOP_AT_HOME = 8;
constexpr int QUEEN_ON_SEVENTH = 10, QUEEN_WITH_SAFER_KING = 30, SAFER_KING_MARGIN = 4;

// What a table rewards at all.
constexpr bitboard rewarded_squares(const square_values& table) {
    return squares_where([&](int square) { return table[square] > 0; });
}

// Knights and bishops.

template <colour Us>
int bishop_activity(const position& p, int square) {
    return bishop_pst[Us][square] + count_bits(diagonal_attacks(p, square));
}

// What well-placed minor pieces lose when enemy pawns drive them away, at once or after one push.
template <colour Us>
int harried_by_pawns(const position& p) {
    constexpr colour Them = other(Us);
    constexpr bitboard KNIGHT_POSTS = rewarded_squares(knight_pst[Us]);
    constexpr bitboard BISHOP_POSTS = rewarded_squares(bishop_pst[Us]);
    const bitboard pushed = shifted(p.brdP[Them], forward(Them)) & ~p.brd;
    const bitboard now = attacked_by_pawns(Them, p.brdP[Them]);
    const bitboard next = attacked_by_pawns(Them, pushed) & ~attacked_by_pawns(Us, p.brdP[Us]);

    int loss = 0;
    for (const int square : squares_of(p.brdS[Us] & KNIGHT_POSTS & (now | next)))
        loss += knight_pst[Us][square] >> !contains(now, square);
    for (const int square : squares_of(p.brdG[Us] & BISHOP_POSTS & (now | next))) {
        const int value = bishop_activity<Us>(p, square);
        loss += contains(now, square) ? 3 * value / 4 : value / 3;
    }
    return loss;
}

template <colour Us>
bool is_beyond_pawns_reach(const position& p, int square) {
    return !(p.brdP[other(Us)] & attack_span(Us, square));
}

template <colour Us>
bool blocks_enemy_centre_pawn(const position& p, int square) {
    return is_one_of<Us>(square, D6, E6) && contains(p.brdP[other(Us)], square + forward(Us));
}

template <colour Us>
int outpost(const position& p, int square) {
    constexpr colour Them = other(Us);
    const int value = knight_outpost[Us][square];
    if (!is_beyond_pawns_reach<Us>(p, square)) return 0;
    int score = value;
    if (const bitboard defenders = p.brdP[Us] & pawn_attacks[Them][square]) {
        const bool can_be_traded = p.brdS[Them] || (p.brdG[Them] & squares_coloured_like(square));
        score += can_be_traded && !several(defenders) ? value >> 1 : value;
    }
    return score + (blocks_enemy_centre_pawn<Us>(p, square) ? BLOCKS_ENEMY_CENTRE_PAWN : 0);
}

// On a3 or h3, with the pawn on b2 or g2 cutting off its retreat.
template <colour Us>
int bishop_on_rim(const position& p, int knight_pawn, int rook_pawn) {
    if (!any_on<Us>(p.brdP[Us], knight_pawn)) return 0;
    const bitboard theirs = p.brdP[other(Us)];
    int penalty = any_on<Us>(p.brdP[Us], rook_pawn) ? RIM_BISHOP_BEFORE_PAWN : 0;
    if (theirs & file_mask(knight_pawn))
        penalty += theirs & file_mask(rook_pawn) ? RIM_BISHOP : RIM_BISHOP_ON_OPEN_FILE;
    return penalty;
}

template <colour Us>
int bishops_walled_in(const position& p) {
    if (!any_on<Us>(p.brdG[Us], C1, F1)) return 0;
    const auto walled_in = [&](int home, int knight_pawn, int centre_square) {
        return any_on<Us>(p.brdG[Us], home) && any_on<Us>(p.brdP[Us], knight_pawn) &&
               any_on<Us>(p.brdBC[Us], centre_square);
    };
    return (walled_in(C1, B2, D2) + walled_in(F1, G2, E2)) * BISHOP_WALLED_IN *
           (has_castled(p, Us) ? 2 : 1);
}

// Bishops that are in the way, or have something in theirs.
template <colour Us>
int bishop_patterns(const position& p) {
    constexpr colour Them = other(Us);
    const bitboard bishops = p.brdG[Us], pawns = p.brdP[Us];
    const bitboard blocking_ours = bishops & shifted(pawns & own_squares(Us, D2, E2), forward(Us));
    const bitboard stopped = shifted(p.brdP[Them], forward(Them));
    const bitboard blocking_theirs = bishops & stopped & own_squares(Us, D6, E6);
    const bitboard locked = pawns & stopped & own_squares(Us, C3, F3);
    if (!(blocking_ours | blocking_theirs | locked | (bishops & own_squares(Us, A3, H3)))) return 0;

    int score = -BISHOP_BLOCKS_CENTRE_PAWN * count_bits(blocking_ours);
    for (const int square : squares_of(blocking_theirs))
        if (is_beyond_pawns_reach<Us>(p, square)) score += BLOCKS_ENEMY_CENTRE_PAWN;

    if (any_on<Us>(locked, C3) && any_on<Us>(bishops, B2)) score -= BISHOP_BEHIND_LOCKED_PAWN;
    if (any_on<Us>(locked, F3) && any_on<Us>(bishops, G2)) score -= BISHOP_BEHIND_LOCKED_PAWN;

    if (any_on<Us>(bishops, A3)) score -= bishop_on_rim<Us>(p, B2, A2);
    if (any_on<Us>(bishops, H3)) score -= bishop_on_rim<Us>(p, G2, H2);
    return score;
}

template <colour Us>
int lone_bishop(const position& p) {
    int score = 0;
    if (has_flag(p, Ending))
        score -= PAWN_ON_BISHOPS_COLOUR *
                 count_bits(p.brdP[Us] & squares_coloured_like(lowest_bit(p.brdG[Us])));
    if (p.all_w_pcs == piece_value[BISHOP] && p.all_b_pcs == piece_value[BISHOP] &&
        p.brdS[other(Us)] && (all_pawns(p) & file_range(FILE_A, FILE_C)) &&
        (all_pawns(p) & file_range(FILE_F, FILE_H)))
        score += BISHOP_OUTRANGES_KNIGHT;
    return score;
}

// What a hole on b2 or g2 costs, by the enemy queen and bishop that can use it.
template <colour Us>
int hole_penalty(const position& p, int hole, int against_queen_alone) {
    constexpr colour Them = other(Us);
    if (p.brdG[Them] & squares_coloured_like(relative_square(Us, hole)))
        return p.brdH[Them] ? 2 * FIANCHETTO_HOLE : FIANCHETTO_HOLE;
    return p.brdH[Them] ? against_queen_alone : 0;
}

// Black fears a queen alone twice as much as White does, except on g7 with its king at home.
template <colour Us>
constexpr int HOLE_AGAINST_QUEEN = Us == WHT ? FIANCHETTO_HOLE : 2 * FIANCHETTO_HOLE;

template <colour Us>
int queen_side_hole(const position& p) {
    const bitboard pawns = p.brdP[Us];
    if (any_on<Us>(pawns, B2) || !any_on<Us>(pawns, B3) || any_on<Us>(p.brdG[Us], A1, B2, C1))
        return 0;
    return hole_penalty<Us>(p, B2, HOLE_AGAINST_QUEEN<Us>);
}

template <colour Us>
int fianchetto_with_king_at_home(const position& p) {
    const bitboard pawns = p.brdP[Us], bishops = p.brdG[Us];
    const bool g_pawn_moved = !any_on<Us>(pawns, G2), rook_moved = has_flag(p, flag_for(Us, Wh1));
    int score = 0;
    if (g_pawn_moved && !rook_moved && (pawns & file_mask(FILE_G)))
        score = any_on<Us>(bishops, G2) ? FIANCHETTO_READY : -FIANCHETTO_UNFILLED;

    const int queen_side = shelter_of(p.pawn_info, Us, QUEEN_SIDE);
    const int king_side_worse_by = shelter_of(p.pawn_info, Us, KING_SIDE) - queen_side;
    if (g_pawn_moved && !any_on<Us>(bishops, F1, G2, H1)) {
        const int penalty = hole_penalty<Us>(p, G2, FIANCHETTO_HOLE);
        const bool can_go_long = king_side_worse_by >= 1 && queen_side <= 1;
        return score - (can_go_long ? penalty / 2 : penalty);
    }
    return rook_moved || king_side_worse_by > 1 ? score - queen_side_hole<Us>(p) : score;
}

template <colour Us>
int fianchetto(const position& p) {
    if (any_on<Us>(p.brdK[Us], E1) && !has_flag(p, flag_for(Us, Ke1)))
        return fianchetto_with_king_at_home<Us>(p);

    if (!any_on<Us>(p.brdP[Us], B3, G3)) return 0;
    const int king = p.eval_king_sq[Us];
    if (is_one_of<Us>(king, A1, B1, C1, A2, B2, C2, A3, B3, C3)) return -queen_side_hole<Us>(p);

    const bitboard pawns = p.brdP[Us], bishops = p.brdG[Us];
    if (any_on<Us>(pawns, G2) || !any_on<Us>(pawns, G3) || any_on<Us>(bishops, G2, H1) ||
        !is_one_of<Us>(king, F1, G1, H1, F2, G2, H2, F3, G3, H3))
        return 0;
    if (any_on<Us>(bishops, F1)) return has_castled(p, Us) ? 0 : -FIANCHETTO_UNFILLED;
    return -hole_penalty<Us>(p, G2, HOLE_AGAINST_QUEEN<Us>);
}

// A side without bishops pays nothing for its holes.
template <colour Us>
int bishops_together(const position& p) {
    if (!p.brdG[Us]) return 0;
    return bishop_patterns<Us>(p) - bishops_walled_in<Us>(p) +
           (several(p.brdG[Us]) ? BISHOP_PAIR : lone_bishop<Us>(p)) +
           (has_flag(p, Ending) ? 0 : fianchetto<Us>(p));
}

// Rooks and queens.

// Rooks kept from the centre by their own minor pieces on the back rank.
template <colour Us>
int rooks_walled_in(const position& p) {
    const bitboard minors = p.brdS[Us] | p.brdG[Us];
    if (!any_on<Us>(minors, B1, C1, F1, G1)) return 0;
    const bitboard left = minors & own_squares(Us, B1, C1),
                   right = minors & own_squares(Us, F1, G1);
    const bitboard behind = left >> 1 | left >> 2 | right << 1 | right << 2;
    const int rooks = count_bits(p.brdW[Us] & behind & own_squares(Us, A1, B1, G1, H1));
    return rooks * ROOK_WALLED_IN * (has_flag(p, Middle) ? 2 : 1);
}

// The foremost pawn of `Owner` on a file with a passer, if the rook looks at it from behind.
template <colour Owner>
bitboard passer_seen_from_behind(const position& p, int rook) {
    if (!contains(passer_files(p.pawn_info, Owner), file_of(rook))) return 0;
    const bitboard ahead = p.brdP[Owner] & front_span(Owner, rook);
    return several(ahead) ? 0 : ahead & attacks_on_file(p, rook);
}

template <colour Us>
int rook_behind_passers(const position& p, int square) {
    constexpr colour Them = other(Us);
    const bool pushes_ours =
        shifted(passer_seen_from_behind<Us>(p, square), forward(Us)) & ~p.brdBC[Them];
    const bool holds_theirs = passer_seen_from_behind<Them>(p, square);
    return ROOK_BEHIND_PASSER * (pushes_ours + holds_theirs);
}

template <colour Us>
int rook_on_seventh(const position& p, int square) {
    constexpr colour Them = other(Us);
    const bool cuts_off_king = passer_files(p.pawn_info, Us) &&
                               (p.brdK[Them] & relative_rank_mask(Us, RANK_8)) &&
                               !any_on<Us>(p.brdBC[Them], B7, C7, D7, E7, F7, G7);
    int score = cuts_off_king ? ROOK_ON_CLEAR_SEVENTH : ROOK_ON_SEVENTH;
    if (attacks_on_rank(p, square) & straight_sliders(p, Us)) {
        score += has_castled(p, Them) ? DOUBLED_AGAINST_CASTLED : DOUBLED_ON_SEVENTH;
        if (any_on<Us>(p.brdG[Them], C8, F8)) score += ENEMY_BISHOP_AT_HOME;
    }
    return score;
}

// The seventh rank counts while the enemy has a pawn on it or its king behind it.
template <colour Us>
int majors_on_seventh(const position& p) {
    constexpr colour Them = other(Us);
    constexpr bitboard SEVENTH = relative_rank_mask(Us, RANK_7);
    if (!(straight_sliders(p, Us) & SEVENTH)) return 0;
    if (!(p.brdK[Them] & relative_rank_mask(Us, RANK_8)) && !(p.brdP[Them] & SEVENTH)) return 0;
    int score = 0;
    for (const int square : squares_of(p.brdW[Us] & SEVENTH))
        score += rook_on_seventh<Us>(p, square);
    for (const int square : squares_of(p.brdH[Us] & SEVENTH))
        if (attacks_on_rank(p, square) & p.brdW[Us]) score += QUEEN_ON_SEVENTH;
    return score;
}

// How the pawns divide the board for the rooks and queens.
struct pawn_cover {
    by_colour<bitboard> behind;  // the squares with a pawn of that side in front of them
    by_colour<bitboard> files;   // the files with a pawn of that side
    bitboard passer_files;       // of either side

    // A side has a pawn on a file exactly when the square of that file on its first rank lies
    // behind one, so that rank, cut to a byte, is the set of its files.
    explicit pawn_cover(const position& p)
        : behind{squares_behind(WHT, p.brdP[WHT]), squares_behind(BLK, p.brdP[BLK])},
          files{whole_files(behind[WHT] >> A1), whole_files(behind[BLK])},
          passer_files(whole_files(p.pawn_info.w_passer_files | p.pawn_info.b_passer_files)) {}
};

template <colour Us>
int rooks_on_files(const position& p, const pawn_cover& cover) {
    const bitboard unhindered = p.brdW[Us] & ~cover.files[Us];
    int score = HALF_OPEN_FILE * count_bits(unhindered) +
                (OPEN_FILE - HALF_OPEN_FILE) * count_bits(unhindered & ~cover.files[other(Us)]);
    for (const int square : squares_of(p.brdW[Us] & cover.passer_files))
        score += rook_behind_passers<Us>(p, square);
    return score;
}

template <colour Us>
int queen(const position& p, int square) {
    const int placement = queen_pst[Us][square];
    const bool safer_king = p.king_danger[Us] + SAFER_KING_MARGIN < p.king_danger[other(Us)];
    return (has_flag(p, Opening) ? std::min(placement, placement >> 1) : placement) +
           (safer_king ? QUEEN_WITH_SAFER_KING : 0);
}

// The terms that few pieces earn: each picks out its own with a mask.
template <colour Us>
int special_placements(const position& p, const pawn_cover& cover) {
    constexpr bitboard OUTPOSTS = rewarded_squares(knight_outpost[Us]);
    int score = bishops_together<Us>(p) + rooks_on_files<Us>(p, cover) + majors_on_seventh<Us>(p);
    for (const int square : squares_of(p.brdS[Us] & OUTPOSTS)) score += outpost<Us>(p, square);
    return has_flag(p, Ending) ? score : score - harried_by_pawns<Us>(p) - rooks_walled_in<Us>(p);
}

// Out of line, one body for each colour: the two inlined together crowd the registers.
template <colour Us>
[[gnu::noinline]] int pieces_of(const position& p, const pawn_cover& cover) {
    constexpr colour Them = other(Us);
    const int king = p.eval_king_sq[Them];
    int score = special_placements<Us>(p, cover), tropism = 0;

    for (const int square : squares_of(p.brdS[Us])) {
        score += knight_pst[Us][square];
        tropism += piece_tropism[king][square];
    }
    for (const int square : squares_of(p.brdG[Us])) {
        score += bishop_activity<Us>(p, square);
        tropism += piece_tropism[king][square];
    }
    for (const int square : squares_of(p.brdW[Us])) {
        score += rook_pst[Us][square];
        tropism += rook_tropism[contains(cover.behind[Us], square)][king][square];
    }
    // The floor makes the order of several queens matter, so both sides take theirs alike.
    for (const int as_white : squares_of(relative_board(Us, p.brdH[Us]))) {
        const int square = relative_square(Us, as_white);
        score += queen<Us>(p, square);
        tropism += queen_tropism[contains(cover.behind[Us], square)][king][square];
        // It takes many pawns to block a queen's way back.
        if (contains(offside_squares[king], square) && count_bits(p.brdP[Us]) > 4)
            tropism = std::max(tropism - QUEEN_OFFSIDE, LEAST_TROPISM);
    }

    const int weight = entry_or_last(danger_weight, p.king_danger[Them]);
    return score + (weight * entry_or_last(tropism_scale, tropism - LEAST_TROPISM) >> 4);
}

}  // namespace

int evaluate_pieces(const position& p) {
    const pawn_cover cover(p);
    return pieces_of<WHT>(p, cover) - pieces_of<BLK>(p, cover);
}

}  // namespace morvane
