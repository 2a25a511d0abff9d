/*
 * Carries a search_node from arrival to its result. survey_position, cut_by_hash and prepare_node
 * run in that order: the probe sets the window, and prepare_node reads the attack maps of the
 * survey. While moves are searched, reopen_window and reopen_beta undo a window that was narrowed
 * on a guess. A node that outlives the probe ends through store_node, directly or by way of
 * cut_by_null_move, or through mate_or_stalemate, which releases the hash slot instead.
 */
#include "search/node.h"

#include <algorithm>

#include "board/attack_maps.h"
#include "board/game_phase.h"
#include "board/legality.h"
#include "eval/evaluate.h"
#include "search/extensions.h"
#include "search/killers.h"
#include "search/lines.h"
#include "search/parameters.h"
#include "search/pickers.h"
#include "search/statistics.h"
#include "search/threats.h"

namespace morvane {
namespace {

constexpr int MOST_HALF_WIDTH = 75;
constexpr int FIRST_PRINCIPAL_EXTENSION = 102, SECOND_PRINCIPAL_EXTENSION = 64;

// A bound that does not settle the node still tightens its window.
maybe_score apply_bound(search_node& node, const ht_entry& stored) {
    // A bound that settles the node returns the window's edge, an exact score returns itself. In a
    // window of 0 to 200, a lower bound of 250 returns 200, and one of 50 leaves 50 to 200.
    const int score = stored_score(stored, node.ply);
    if (stored.flags & HT_LOWER_BOUND) {
        if (score >= node.beta) return node.beta;
        node.alpha = std::max(node.alpha, score);
    } else if (stored.flags & HT_UPPER_BOUND) {
        if (score <= node.alpha) return node.alpha;
        node.beta = std::min(node.beta, score);
    } else if (stored.flags & HT_EXACT) {
        return score;
    }
    return UNSETTLED;
}

// Bets that the deeper search will agree with the shallow one.
void narrow_window(search_node& node, const ht_entry& stored, int least_half_width) {
    const int score = stored_score(stored, node.ply), alpha = node.alpha, beta = node.beta;
    const bool at_least = stored.flags & (HT_LOWER_BOUND | HT_EXACT);
    const bool at_most = stored.flags & (HT_UPPER_BOUND | HT_EXACT);
    // The entry predicts a fail high, so only a null window just below beta is tried. The max
    // keeps alpha from dropping when the window is already that small.
    if (at_least && score >= beta) {
        node.alpha = std::max(alpha, beta - NULL_WINDOW);
    } else if (at_most && score <= alpha) {
        node.beta = std::min(beta, alpha + NULL_WINDOW);
    } else {
        // For a window of 0 to 200 and an exact score of 50, the width is 100 * 33 / 100 = 33 and
        // the margin the next even number, 34, giving 16 to 84. A one-sided bound has margin 0.
        // std::clamp needs least_half_width to be no more than MOST_HALF_WIDTH.
        const int width =
            std::clamp((beta - alpha) / 2 * 33 / 100, least_half_width, MOST_HALF_WIDTH);
        const int margin = at_least && at_most ? width + width % 2 : 0;
        if (at_least) node.alpha = std::max(alpha, score - margin);
        if (at_most) node.beta = std::min(beta, score + margin);
    }
    // The clipping may have left a bound where it was, and reopen_window must not reopen that one.
    node.alpha_narrowed = node.alpha != alpha;
    node.beta_narrowed = node.beta != beta;
}

// The squares of the pieces that moved on the path, for the mid search's quiet generator.
void copy_moved_piece_squares(ply_entry& entry, const position& p) {
    const ply_entry& parent = parent_ply(p);  // all zero at the root, but for the move
    // The assignment drops what an earlier node at this ply left, before the parent's move adds
    // its squares.
    entry.moved_piece_squares = parent.moved_piece_squares;

    const move_word move = parent.crntmv;
    const piece_type mover = piece_of(move);
    if (p.crntply > ROOT_PLY && mover >= KNIGHT && mover <= QUEEN)
        entry.moved_piece_squares[side_of(move)][mover] |= board_of(from_of(move), to_of(move));
}

// What the path so far has seen of checks and of pieces that moved.
void inherit_path(ply_entry& entry, const position& p) {
    const ply_entry& parent = parent_ply(p);
    entry.checker_squares = parent.checker_squares;
    entry.king_check_squares = parent.king_check_squares;
    entry.last_checker_type = parent.last_checker_type;
    copy_moved_piece_squares(entry, p);
}

}  // namespace

int score_at_last_ply(position& p) {
    current_ply(p).lists.picker.remaining = 0;
    set_game_phase(p);
    return evaluate(-MATE, MATE, p);
}

void survey_position(position& p) {
    find_checks_and_pins(REFILL_TRGTK, p);
    current_ply(p).btbat.flag = 0;
    build_btbat(p);
}

maybe_score cut_by_hash(search_node& node, int least_half_width) {
    node.picker.remaining = remaining_plies(node.depth, node.ply);
    probe_ht(node.hash, node.type, node.depth, node.p);
    // Stands until credit_move clears it.
    node.hash.flags |= PROBE_NO_IMPROVEMENT;

    const ht_entry& stored = *node.hash.slot;
    const bool may_cut = node.hash.flags & PROBE_MAY_CUT;
    if (may_cut) {
        ++stats.cut_ht.chances;
        if (const maybe_score score = apply_bound(node, stored)) {
            ++stats.cut_ht.hits;
            if (node.hash.flags & PROBE_GIVES_LINE)
                set_line(node.ply, stored_move(stored), MARK_HASH_CUT);
            return score;
        }
    }
    // Saved after apply_bound and before narrow_window, so a reopened window falls back to proven
    // bounds, not to alpha0 and beta0.
    node.picker.window_alpha = node.alpha;
    node.picker.window_beta = node.beta;

    const bool may_narrow =
        (node.hash.flags & PROBE_MAY_NARROW) && !(node.flags & PATH_WINDOW_CLOSED);
    if (may_narrow && !may_cut) narrow_window(node, stored, least_half_width);

    // Only the mid search hands this on to its children.
    if ((may_cut || may_narrow) && node.beta - node.alpha <= NULL_WINDOW &&
        node.entry.node_kind == MID_SEARCH)
        node.child_flags |= PATH_WINDOW_CLOSED;
    return UNSETTLED;
}

// reset_picker clears threats_done, so it must come before analyse_threats.
void prepare_node(search_node& node) {
    position& p = node.p;
    ply_entry& entry = node.entry;
    entry.moves_searched = entry.lmr_reduction = 0;
    entry.enemy_attack_cache.flag = 0;
    inherit_path(entry, p);
    reset_picker(node.type, p);
    const by_colour<bitboard>& attacked = entry.btbat.atkAll;
    // A pawn of the side to move that is attacked and not defended.
    node.picker.pawn_hangs = (p.brdP[p.stm] & attacked[other(p.stm)] & ~attacked[p.stm]) != 0;

    // Deeper nodes ask a principal node what was en prise; the others look only when they need to.
    if (node.type == NODE_PRINCIPAL) analyse_threats(p);
    if (node.ply > ROOT_PLY) node.ext = compute_extensions(node);
    // Counted again, now with the extension: at iteration_depth 10 and ply 6, a depth of 64 leaves
    // 4 plies, and an ext of 64 makes it 5.
    node.picker.remaining = remaining_plies(node.child_depth(), node.ply);
}

// Must follow prepare_node, which assigns ext afresh. The second extension goes to a later
// principal node on the path, since the test reads flags and the mark goes into child_flags.
// Together they make 166 units, one whole ply; neither does alone.
void extend_principal_node(search_node& node, bool may_start) {
    if (node.type != NODE_PRINCIPAL) return;
    if (!(node.flags & PATH_PRINCIPAL_EXTENDED)) {
        if (!may_start || (node.picker.remaining != 4 && node.picker.remaining != 5)) return;
        node.child_flags |= PATH_PRINCIPAL_EXTENDED;
        node.ext += FIRST_PRINCIPAL_EXTENSION;
    } else if (!(node.flags & PATH_PRINCIPAL_EXTENDED_TWICE)) {
        node.child_flags |= PATH_PRINCIPAL_EXTENDED_TWICE;
        node.ext += SECOND_PRINCIPAL_EXTENSION;
    }
}

int mate_or_stalemate(search_node& node) {
    release_ht(node.hash);
    set_line(node.ply);
    return in_check(node.p) ? mated_at(node.ply) : 0;
}

void reopen_beta(search_node& node) {
    // Alpha must take the narrowed beta before that is overwritten: 16 to 84 within 0 to 200
    // becomes 84 to 200.
    node.alpha = node.beta;
    node.beta = node.picker.window_beta;
    node.beta_narrowed = false;
    node.child_flags &= ~PATH_WINDOW_CLOSED;
}

bool reopen_window(search_node& node, int score) {
    if (score >= node.beta && node.beta_narrowed) {
        reopen_beta(node);
        return true;
    }
    // A fail low counts only against a guessed alpha. Beta keeps its narrowed value here.
    if (score > node.alpha || !node.alpha_narrowed) return false;
    ++stats.re_search;
    node.alpha = node.picker.window_alpha;
    node.alpha_narrowed = false;
    node.child_flags &= ~PATH_WINDOW_CLOSED;
    return true;
}

void credit_move(search_node& node, move_word move, int history_shift) {
    node.best_move = move;
    node.hash.flags &= ~PROBE_NO_IMPROVEMENT;
    update_killers(move, node.p);
    update_history(move, history_shift, node.p);
}

int store_node(search_node& node, int score) {
    // The window is the one the caller gave, and the depth leaves out ext, to match the depth that
    // cut_by_hash probes with.
    store_ht(node.hash, {score, node.best_move, node.type, node.alpha0, node.beta0, node.depth},
             node.p);
    return score;
}

// Returns beta, not the null move's own score. The matching chances are counted in
// serve_null_move.
int cut_by_null_move(search_node& node) {
    ++stats.cut_null.hits;
    set_line(node.ply, MARK_NULL_CUT);
    return store_node(node, node.beta);
}

}  // namespace morvane
