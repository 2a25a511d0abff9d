#include "eval/evaluate.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "eval/development.h"
#include "eval/endgames.h"
#include "eval/king_safety.h"
#include "eval/material.h"
#include "eval/passed_pawns.h"
#include "eval/pawn_hash.h"
#include "eval/pawn_info.h"
#include "eval/phase_tables.h"
#include "eval/pieces.h"

namespace morvane {
namespace {

constexpr int LEAST_MATERIAL_MARGIN = 500;  // on the search's scale
constexpr int MOST_PIECE_MARGIN = 200;

constexpr int TRAPPED_BISHOP = 175;

// Scores fade once this many half-moves have passed without progress, but only near the leaves.
constexpr int DAMPING_START = 30, DAMPING_DEPTH = 4;

int to_search_scale(int score, const position& p) { return 2 * seen_by(p.stm, score); }

int remaining_depth(const position& p) { return current_ply(p).lists.picker.remaining; }

// The count of a node high in the tree is remembered, and damps the leaves at least as much.
void mark_fifty(position& p) {
    if (remaining_depth(p) >= DAMPING_DEPTH) p.fifty_mark = p.fifty;
}

int damp_fifty_moves(int score, const position& p) {
    if (p.fifty <= DAMPING_START || remaining_depth(p) > DAMPING_DEPTH) return score;
    const int idle_moves = std::max<int>(p.fifty, p.fifty_mark) - DAMPING_START;
    return static_cast<int>(score * (0.425 / idle_moves + 0.575));
}

// The two lazy exits give the bound of the window that the score cannot get back to.

std::optional<int> cut_by_material(int alpha, int beta, const position& p) {
    if (!has_flag(p, Opening | Middle)) return std::nullopt;
    const int margin = std::max(2 * lps, LEAST_MATERIAL_MARGIN);
    const int material = seen_by(p.stm, p.material);
    if (material < alpha - margin) return alpha;
    if (material > beta + margin) return beta;
    return std::nullopt;
}

std::optional<int> cut_before_pieces(int alpha, int beta, int score, const position& p) {
    const int margin = 2 * std::min(lps, MOST_PIECE_MARGIN), so_far = to_search_scale(score, p);
    if (so_far - margin >= beta) return beta;
    if (so_far + margin <= alpha) return alpha;
    return std::nullopt;
}

int leave_early(int bound) {
    ++eval_stats.ev_fast;
    return bound;
}

template <colour Us>
bool has_trapped_bishop(const position& p) {
    const bitboard bishops = p.brdG[Us], pawns = p.brdP[other(Us)];
    return (any_on<Us>(bishops, A7) && any_on<Us>(pawns, B6)) ||
           (any_on<Us>(bishops, H7) && any_on<Us>(pawns, G6));
}

// The terms that are cheap, or too large to be left to a margin.
int coarse_terms(position& p) {
    eval_stats.pht_hit += load_pawn_info(p);
    int score = evaluate_material(p) + p.pawn_info.score + evaluate_passers_and_candidates(p);
    if ((p.brdG[WHT] & own_squares(WHT, A7, H7)) | (p.brdG[BLK] & own_squares(BLK, A7, H7)))
        score += TRAPPED_BISHOP * (has_trapped_bishop<BLK>(p) - has_trapped_bishop<WHT>(p));
    if (!has_castled(p, WHT)) score += evaluate_white_development(p);
    if (!has_castled(p, BLK)) score += evaluate_black_development(p);

    p.eval_king_sq = p.king_sq;
    p.king_danger = {};
    return has_flag(p, Ending) ? score : score + evaluate_king_safety(p);
}

// Out of line, so that the calls that leave before it do not pay for the registers that it needs.
[[gnu::noinline]] int fine_terms(position& p) {
    int score = evaluate_king_placement(p);
    score += evaluate_pieces(p);
    lps = std::max(lps, std::abs(score));
    return score;
}

// Bishops of opposite colours with little else are drawish, the less so the more the passers
// differ.
int scale_for_opposite_bishops(int score, const position& p) {
    constexpr int WITH_ROOK = piece_value[BISHOP] + piece_value[ROOK];
    constexpr int WITH_ROOK_AND_KNIGHT = WITH_ROOK + piece_value[KNIGHT];
    const int pieces = p.all_w_pcs;
    if (pieces > WITH_ROOK_AND_KNIGHT || pieces != p.all_b_pcs || count_bits(p.brdG[WHT]) != 1 ||
        count_bits(p.brdG[BLK]) != 1 || count_bits((p.brdG[WHT] | p.brdG[BLK]) & DARK_SQUARES) != 1)
        return score;

    const pht_entry& info = p.pawn_info;
    const int passer_lead =
        std::abs(count_bits(info.w_passer_files) - count_bits(info.b_passer_files));
    const bool one_has_better = info.passer_flags & (better_passer(WHT) | better_passer(BLK));
    const bool bishops_alone = pieces == piece_value[BISHOP];
    if (passer_lead == 0 && !one_has_better)
        return score * (bishops_alone ? 50 : pieces <= WITH_ROOK ? 80 : 90) / 100;
    if (passer_lead > 1 || pieces > WITH_ROOK) return score;
    return (bishops_alone ? score * 70 / 100 : score) * 90 / 100;
}

int allow_for_endings(int score, endgame_code code, const position& p) {
    score = scale_for_opposite_bishops(score, p);
    if (code == EG_WHITE_CANNOT_WIN) score = std::min(score, 0);
    if (code == EG_BLACK_CANNOT_WIN) score = std::max(score, 0);
    return has_flag(p, Ending) ? score + evaluate_rook_pawn_ending(p) : score;
}

}  // namespace

void init_evaluation() {
    lps = INITIAL_LPS;
    reset_phase_tables();
}

int evaluate(int alpha, int beta, position& p) {
    mark_fifty(p);
    if (const auto bound = cut_by_material(alpha, beta, p)) return leave_early(*bound);
    ++eval_stats.ev_true;

    const endgame_verdict verdict =
        has_little_material(p) ? recognize_endgame(p) : endgame_verdict{};
    if (verdict.is_final()) return seen_by(p.stm, verdict.score);
    if (!all_pawns(p)) return to_search_scale(evaluate_material(p) + evaluate_mating_ending(p), p);

    int score = coarse_terms(p);
    if (verdict.code == EG_NONE)
        if (const auto bound = cut_before_pieces(alpha, beta, score, p)) return leave_early(*bound);
    score = allow_for_endings(score + fine_terms(p), verdict.code, p);
    return damp_fifty_moves(to_search_scale(score, p), p);
}

}  // namespace morvane
