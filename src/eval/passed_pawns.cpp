#include "eval/passed_pawns.h"

#include "eval/pawn_info.h"
#include "eval/pawn_masks.h"
#include "eval/pawn_race.h"

namespace morvane {
namespace {

// By the pawn's rank, counted from its own side.
constexpr std::array king_escort_value = {0, 0, 0, 0, 12, 60, 100, 0};
constexpr std::array connected_passer_value = {0, 0, 0, 6, 12, 18, 24, 0};
constexpr std::array blocked_passer_penalty = {0, 8, 17, 24, 33, 40, 49, 0};

// By the defender's pieces, counted in pawns. The last entry serves for any more.
constexpr std::array passer_advance_by_material = {10, 10, 10, 9, 9, 9, 8, 8, 7, 7,
                                                   6,  6,  6,  5, 5, 5, 4, 4, 4, 0};
constexpr std::array passer_bonus_by_material = {96, 49, 49, 49, 45, 42, 40, 40, 36, 35, 32,
                                                 32, 28, 27, 24, 24, 20, 19, 16, 16, 11};
constexpr std::array outside_candidate_by_material = {72, 37, 37, 37, 35, 32, 31, 31, 28, 28, 25,
                                                      25, 22, 22, 19, 19, 16, 16, 13, 13, 11, 11,
                                                      11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 9};

// Two connected passers on the sixth rank or beyond.
constexpr int PAIR_ON_SIXTH = 25, PAIR_UNBLOCKED = 125, PAIR_UNSTOPPABLE = 425;

constexpr int PASSER_PERCENT = 95;

template <colour Us>
int by_defender(const position& p, const auto& table) {
    return entry_or_last(table, piece_material(p, other(Us)) / piece_value[PAWN]);
}

template <colour Us>
bool is_blockaded(const position& p, int pawn) {
    return contains(p.brdBC[other(Us)], pawn + forward(Us));
}

template <colour Us>
int single_passer(const position& p, int pawn) {
    const int rank = relative_rank(Us, pawn), king = p.king_sq[Us];
    const bool escorted = files_apart(king, pawn) == 1 && ranks_ahead(Us, king, pawn) >= 0;
    const int advance = by_defender<Us>(p, passer_advance_by_material) * rank;
    return (escorted ? king_escort_value[rank] : 0) +
           (is_blockaded<Us>(p, pawn) ? advance / 2 - blocked_passer_penalty[rank] : advance);
}

template <colour Us>
bool outruns_king(const position& p, int left, int right) {
    const int king = p.king_sq[other(Us)];
    const int out_of_reach =
        !in_pawn_square(Us, left, king, p.stm) + !in_pawn_square(Us, right, king, p.stm);
    // Whoever owns the pawns: both must be out of reach with White to move, one with Black to move.
    return out_of_reach >= (p.stm == WHT ? 2 : 1);
}

template <colour Us>
int connected_passers(const position& p, int left, int right) {
    const auto [rear, front] = std::minmax({relative_rank(Us, left), relative_rank(Us, right)});
    const int value = connected_passer_value[front], defence = piece_material(p, other(Us));
    if (rear < RANK_6) return value;
    if (defence >= piece_value[QUEEN] || is_blockaded<Us>(p, left) || is_blockaded<Us>(p, right))
        return value + PAIR_ON_SIXTH;
    const bool unstoppable = defence <= piece_value[ROOK] && outruns_king<Us>(p, left, right);
    return value + (unstoppable ? PAIR_UNSTOPPABLE : PAIR_UNBLOCKED);
}

template <colour Us>
int passers_of(const position& p) {
    int score = 0;
    bitboard scored = 0;
    for (const int file : squares_of(passer_files(p.pawn_info, Us))) {
        const bitboard pawns = p.brdP[Us] & file_mask(file);
        if (!pawns) continue;  // a torn entry
        const int pawn = foremost(Us, pawns);
        score += single_passer<Us>(p, pawn);
        if (const bitboard partner = scored & adjacent_files_mask(pawn))
            score += connected_passers<Us>(p, lowest_bit(partner), pawn);
        scored |= set_mask(pawn);
    }
    return score;
}

// Rook and pawn against rook wins nothing unless the pawn's king leads the way and the other does
// not stand in it.
bool is_drawn_rook_ending(const position& p) {
    if (p.all_w_pcs != piece_value[ROOK] || p.all_b_pcs != piece_value[ROOK] ||
        count_bits(all_pawns(p)) != 1)
        return false;
    const colour us = p.brdP[WHT] ? WHT : BLK;
    const int pawn = lowest_bit(p.brdP[us]), king = p.king_sq[us];
    const bool escorted = files_apart(king, pawn) <= 1 && ranks_ahead(us, king, pawn) >= 0;
    return !escorted || (p.brdK[other(us)] & passed_mask(us, pawn));
}

template <colour Us>
int better_passer_bonus(const position& p) {
    if (!(p.pawn_info.passer_flags & better_passer(Us))) return 0;
    const int bonus = by_defender<Us>(p, passer_bonus_by_material);
    // Of the two ways to have lone bishops of opposite colours, only this one halves the bonus.
    const bool opposite_bishops = p.all_w_pcs == piece_value[BISHOP] &&
                                  p.all_b_pcs == piece_value[BISHOP] &&
                                  (p.brdG[WHT] & DARK_SQUARES) && (p.brdG[BLK] & LIGHT_SQUARES);
    return opposite_bishops && !several(passer_files(p.pawn_info, Us)) ? bonus / 2 : bonus;
}

// Pawns that will draw the defence away: an outside candidate, or two threats far apart.
template <colour Us>
int decoys(const position& p) {
    const pht_entry& info = p.pawn_info;
    int score = 0;
    if ((info.passer_flags & (outside_candidate(Us) | better_passer(Us))) == outside_candidate(Us))
        score += by_defender<Us>(p, outside_candidate_by_material);
    if (file_gap[candidate_files(info, Us) | passer_files(info, Us)] > 1)
        score += by_defender<Us>(p, passer_bonus_by_material) / 2;
    return score;
}

}  // namespace

int evaluate_passed_pawns(const position& p) {
    return is_drawn_rook_ending(p) ? 0 : passers_of<WHT>(p) - passers_of<BLK>(p);
}

int evaluate_passers_and_candidates(const position& p) {
    const pht_entry& info = p.pawn_info;
    if (!(info.w_passer_files | info.b_passer_files | info.w_candidate_files |
          info.b_candidate_files))
        return 0;
    int passers = 0;
    if (info.w_passer_files | info.b_passer_files) {
        passers =
            evaluate_passed_pawns(p) + better_passer_bonus<WHT>(p) - better_passer_bonus<BLK>(p);
        if (p.all_w_pcs + p.all_b_pcs == 0 && info.w_passer_files && info.b_passer_files)
            passers += evaluate_pawn_race(p);
    }
    return passers * PASSER_PERCENT / 100 + decoys<WHT>(p) - decoys<BLK>(p);
}

}  // namespace morvane
