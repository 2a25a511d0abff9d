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

// [king][square]: the commonest case, in one look-up.
constexpr auto piece_tropism = per_square([](int king) {
    return per_square([king](int square) { return PIECE_TROPISM[king_distance(king, square)]; });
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

// Knights and bishops.

// The squares from which enemy pawns drive a piece away: at once, or after one push.
struct pawn_threats {
    bitboard now = 0, next = 0;
};

// In the ending nobody minds.
template <colour Us>
pawn_threats find_pawn_threats(const position& p) {
    constexpr colour Them = other(Us);
    if (has_flag(p, Ending)) return {};
    const bitboard pushed = shifted(p.brdP[Them], forward(Them)) & ~p.brd;
    return {attacked_by_pawns(Them, p.brdP[Them]),
            attacked_by_pawns(Them, pushed) & ~attacked_by_pawns(Us, p.brdP[Us])};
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
    if (value == 0 || !is_beyond_pawns_reach<Us>(p, square)) return 0;
    int score = value;
    if (const bitboard defenders = p.brdP[Us] & pawn_attacks[Them][square]) {
        const bool can_be_traded = p.brdS[Them] || (p.brdG[Them] & squares_coloured_like(square));
        score += can_be_traded && !several(defenders) ? value >> 1 : value;
    }
    return score + (blocks_enemy_centre_pawn<Us>(p, square) ? BLOCKS_ENEMY_CENTRE_PAWN : 0);
}

template <colour Us>
int knight(const position& p, int square, const pawn_threats& threats) {
    int value = knight_pst[Us][square];
    if (value > 0) {
        if (contains(threats.now, square))
            value = 0;
        else if (contains(threats.next, square))
            value -= value / 2;
    }
    return value + outpost<Us>(p, square);
}

template <colour Us>
int bishop(const position& p, int square, const pawn_threats& threats) {
    const int placement = bishop_pst[Us][square];
    int value = placement + count_bits(diagonal_attacks(p, square));
    if (placement > 0) {
        if (contains(threats.now, square))
            value -= 3 * value / 4;
        else if (contains(threats.next, square))
            value -= value / 3;
    }
    if (blocks_enemy_centre_pawn<Us>(p, square) && is_beyond_pawns_reach<Us>(p, square))
        value += BLOCKS_ENEMY_CENTRE_PAWN;
    return value;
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

// Bishops that are in the way, or have something in theirs.
template <colour Us>
int bishop_patterns(const position& p) {
    constexpr colour Them = other(Us);
    const bitboard bishops = p.brdG[Us], pawns = p.brdP[Us];
    const auto walled_in = [&](int home, int knight_pawn, int centre_square) {
        return any_on<Us>(bishops, home) && any_on<Us>(pawns, knight_pawn) &&
               any_on<Us>(p.brdBC[Us], centre_square);
    };
    int score = -(walled_in(C1, B2, D2) + walled_in(F1, G2, E2)) * BISHOP_WALLED_IN *
                (has_castled(p, Us) ? 2 : 1);

    const bitboard before_pawn = bishops & shifted(pawns, forward(Us));
    score -= BISHOP_BLOCKS_CENTRE_PAWN * count_bits(before_pawn & own_squares(Us, D3, E3));

    const bitboard locked = pawns & shifted(p.brdP[Them], forward(Them));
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
    return bishop_patterns<Us>(p) + (several(p.brdG[Us]) ? BISHOP_PAIR : lone_bishop<Us>(p)) +
           (has_flag(p, Ending) ? 0 : fianchetto<Us>(p));
}

// Rooks and queens.

// Rooks kept from the centre by their own minor pieces on the back rank.
template <colour Us>
int rooks_walled_in(const position& p) {
    if (has_flag(p, Ending)) return 0;
    const bitboard minors = p.brdS[Us] | p.brdG[Us];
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
bool is_on_useful_seventh(const position& p, int square) {
    constexpr colour Them = other(Us);
    return relative_rank(Us, square) == RANK_7 &&
           ((p.brdK[Them] & relative_rank_mask(Us, RANK_8)) ||
            (p.brdP[Them] & relative_rank_mask(Us, RANK_7)));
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

template <colour Us>
int rook(const position& p, int square) {
    constexpr colour Them = other(Us);
    int score = rook_pst[Us][square];
    if (!(p.brdP[Us] & file_mask(square)))
        score += p.brdP[Them] & file_mask(square) ? HALF_OPEN_FILE : OPEN_FILE;
    if (shifted(passer_seen_from_behind<Us>(p, square), forward(Us)) & ~p.brdBC[Them])
        score += ROOK_BEHIND_PASSER;
    if (passer_seen_from_behind<Them>(p, square)) score += ROOK_BEHIND_PASSER;
    if (is_on_useful_seventh<Us>(p, square)) score += rook_on_seventh<Us>(p, square);
    return score;
}

template <colour Us>
int queen(const position& p, int square) {
    int score = queen_pst[Us][square];
    if (score > 0 && has_flag(p, Opening)) score >>= 1;
    if (is_on_useful_seventh<Us>(p, square) && (attacks_on_rank(p, square) & p.brdW[Us]))
        score += QUEEN_ON_SEVENTH;
    if (p.king_danger[Us] + SAFER_KING_MARGIN < p.king_danger[other(Us)])
        score += QUEEN_WITH_SAFER_KING;
    return score;
}

template <colour Us>
int file_tropism(const position& p, int square, const tropism_table& table) {
    if (p.brdP[Us] & front_span(Us, square)) return 0;
    return table[files_apart(square, p.eval_king_sq[other(Us)])];
}

// On the far side from the enemy king, with many pawns in the way back.
template <colour Us>
bool is_offside(const position& p, int queen_square) {
    const int file = file_of(queen_square), king_file = file_of(p.eval_king_sq[other(Us)]);
    return ((file <= FILE_B && king_file >= FILE_F) || (file >= FILE_G && king_file <= FILE_C)) &&
           count_bits(p.brdP[Us]) > 4;
}

template <colour Us>
int pieces_of(const position& p) {
    constexpr colour Them = other(Us);
    const pawn_threats threats = find_pawn_threats<Us>(p);
    const int enemy_king = p.eval_king_sq[Them];
    const auto& nearness = piece_tropism[enemy_king];
    int score = bishops_together<Us>(p) - rooks_walled_in<Us>(p), tropism = 0;

    for (const int square : squares_of(p.brdS[Us])) {
        score += knight<Us>(p, square, threats);
        tropism += nearness[square];
    }
    for (const int square : squares_of(p.brdG[Us])) {
        score += bishop<Us>(p, square, threats);
        tropism += nearness[square];
    }
    for (const int square : squares_of(p.brdW[Us])) {
        score += rook<Us>(p, square);
        tropism += std::max<int>(nearness[square], file_tropism<Us>(p, square, ROOK_FILE_TROPISM));
    }
    // The floor makes the order of several queens matter, so both sides take theirs alike.
    for (const int as_white : squares_of(relative_board(Us, p.brdH[Us]))) {
        const int square = relative_square(Us, as_white);
        score += queen<Us>(p, square);
        tropism += std::max<int>(QUEEN_TROPISM[king_distance(square, enemy_king)],
                                 file_tropism<Us>(p, square, QUEEN_FILE_TROPISM));
        if (is_offside<Us>(p, square)) tropism = std::max(tropism - QUEEN_OFFSIDE, LEAST_TROPISM);
    }

    const int weight = entry_or_last(danger_weight, p.king_danger[Them]);
    return score + (weight * entry_or_last(tropism_scale, tropism - LEAST_TROPISM) >> 4);
}

}  // namespace

int evaluate_pieces(const position& p) { return pieces_of<WHT>(p) - pieces_of<BLK>(p); }

}  // namespace morvane
