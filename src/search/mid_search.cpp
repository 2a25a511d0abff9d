/*
 * Searches interior positions by alpha-beta, negating scores between the sides. search_mid first
 * settles table verdicts, draws, stops and hash cuts; search_moves then takes moves from the
 * picker: perhaps a null move, the first real move with the node's window, and later ones with a
 * null-window scout that is repeated when it beats alpha. A maybe_score with a value ends the
 * node, while UNSETTLED lets it go on. At the frontier, children go to Quiescence unless
 * choose_child keeps them here.
 */
#include "search/mid_search.h"

#include <algorithm>

#include "board/exchange.h"
#include "board/geometry.h"
#include "board/make_move.h"
#include "eval/pawn_hash.h"
#include "search/draws.h"
#include "search/egtb_probe.h"
#include "search/lines.h"
#include "search/parameters.h"
#include "search/pickers.h"
#include "search/pruning.h"
#include "search/quiescence.h"
#include "search/reductions.h"
#include "search/split_points.h"
#include "search/statistics.h"
#include "search/time_check.h"

namespace morvane {
namespace {

constexpr int NULL_MOVE_REDUCTION = 2 * ONE_PLY;

// A frontier node this close to another whole ply keeps its captures and checks in the mid search.
constexpr int NEARLY_A_PLY = 42;

// From this ply on, only the moves that may be extended or spared get an exchange value.
constexpr int FIRST_PLY_WITHOUT_SEE = 10;

constexpr std::uint32_t NODES_BETWEEN_POLLS = 256;

struct mid_node : search_node {
    bool near_frontier = false;
    check_squares& opp_check_squares;
};

// Who searches the position after a move.
enum child_kind : std::uint8_t {
    ORDINARY_CHILD,
    FORCING_CHILD,    // beyond the frontier, but still the mid search
    ATTACKING_CHILD,  // likewise, for a quiet move that attacks something
    QUIESCENCE_CHILD,
};

int least_half_width(int ply) { return ply <= 4 ? 28 : ply <= 6 ? 27 : ply <= 10 ? 24 : 18; }

void keep_line(const mid_node& node, move_word move) {
    // Reads the child's row, so it must run before another child of this node writes over it.
    copy_line(node.ply, move, iteration_depth + 10);
}

[[gnu::always_inline]] inline move_word next_move(mid_node& node) {
    return pick_mid_move(node.entry.lists, node.hash.flags, node.opp_check_squares, node.p);
}

void find_frontier(mid_node& node) {
    // At the frontier this ply has reached the horizon of child_depth; near_frontier adds that 42
    // more units of depth would push the horizon beyond it.
    node.picker.frontier = node.ply >= horizon(node.child_depth());
    node.near_frontier =
        node.picker.frontier && node.ply < horizon(node.child_depth() + NEARLY_A_PLY);
}

// For a quiet move: what the mover will attack from its destination is worth a closer look.
bool attacks_something(const mid_node& node, move_word move) {
    const position& p = node.p;
    const int from = from_of(move), to = to_of(move);
    const piece_type mover = piece_of(move);
    bitboard attacks = attacks_from(p, p.stm, mover, to);
    // The move is not made yet, so a rook going from a3 to a5 blocks its own view at a3; this adds
    // a2 and a1 as far as the file is open.
    if (is_slider(mover))  // it no longer stands in its own way
        attacks |= attacks_along(p, direction_table[from][to], from) & beyond_mask[to][from];

    const bitboard enemies = p.brdBC[other(p.stm)];
    const bitboard unguarded = attacks & ~node.entry.btbat.atkAll[other(p.stm)];
    if (contains(attacks, to_of(prevmv(p)))) return piece_of(prevmv(p)) > mover || unguarded;
    return (unguarded & enemies) || several(attacks & enemies);
}

// Must run before make_move, since it reads the opponent's last move and the side to move. At the
// frontier a recapture stays ordinary, a quiet move with a worthwhile attack gets a closer look
// unless the path is already flagged for one, and near the next ply tactical moves and checks stay
// in this search. The rest drops to quiescence.
child_kind choose_child(const mid_node& node, move_word move) {
    const move_word before = prevmv(node.p);
    const bool recaptures = is_tactical(before) && to_of(move) == to_of(before);
    if (!node.picker.frontier || recaptures) return ORDINARY_CHILD;
    if (node.picker.futility_level == 0 && !is_tactical(move) &&
        !(node.flags & PATH_ATTACK_EXTENDED) && attacks_something(node, move))
        return ATTACKING_CHILD;
    const bool forcing = is_tactical(move) || gives_check(move);
    return node.near_frontier && forcing ? FORCING_CHILD : QUIESCENCE_CHILD;
}

// Only the mid search reads the exchange value of the move before it; but at a futile node the next
// move may inherit it.
bool exchange_is_read(const mid_node& node, child_kind child) {
    return child != QUIESCENCE_CHILD || node.picker.futility_level != 0;
}

// `quiet_depth` is the depth that the quiescence search is told.
int search_child(mid_node& node, child_kind child, int beta, search_node_type type, int reduction,
                 int quiet_depth) {
    if (child == QUIESCENCE_CHILD)
        return -Quiescence(-beta, -node.alpha, quiet_depth, WITH_CHECKS, node.p);
    const node_flags flags =
        node.flags_for_child() | (child == ATTACKING_CHILD ? PATH_ATTACK_EXTENDED : 0);
    // The reduction is added, so one that shortens the search has to be negative; quiescence
    // ignores it.
    return -search_mid(-beta, -node.alpha, node.child_depth() + reduction, flags, type, node.p);
}

// What ends the node before a child's score is looked at: a stop, or a cut at a split point above.
maybe_score interruption(const mid_node& node, int score) {
    if (is_stopped(score)) return STOPPED;
    if (split_was_aborted(node.ply)) return node.beta;
    return UNSETTLED;
}

int cut_by_move(mid_node& node, move_word move, move_word mark) {
    credit_move(node, move);
    ++stats.cut_mid_top;
    set_line(node.ply, mark);
    // The node stores and returns beta itself, however far the child's score exceeded it.
    return store_node(node, node.beta);
}

maybe_score search_null_move(mid_node& node, move_word move) {
    // The child may read this ply's exchange value, so one left by another move must not stay.
    node.entry.move_see = 0;
    make_move(move, node.p);
    const int score =
        -search_mid(-node.beta, NULL_WINDOW - node.beta, node.child_depth() - NULL_MOVE_REDUCTION,
                    node.flags_for_child(), NODE_AFTER_NULL, node.p);
    undo_move(move, node.p);
    if (is_stopped(score)) return STOPPED;
    if (score >= node.beta) return cut_by_null_move(node);
    // The picker gets this flag on its next call, and store_ht turns it into HT_THREAT.
    node.hash.flags |= PROBE_NULL_FAILED;
    return interruption(node, score);
}

maybe_score search_first_move(mid_node& node, move_word move) {
    extend_principal_node(node, node.ply >= 7 || iteration_depth < 12);
    const child_kind child = choose_child(node, move);
    if (child != QUIESCENCE_CHILD) prefetch_ht(move, node.p);
    if (exchange_is_read(node, child)) node.entry.move_see = mapped_exchange(move, node.p);
    make_move(move, node.p);
    int score = 0;
    // The move stays made while reopen_window asks for another search. undo_move then precedes
    // each return, so the caller gets its position back.
    do {
        score = search_child(node, child, node.beta, node.type, 0, node.depth);
    } while (!interruption(node, score) && reopen_window(node, score));
    undo_move(move, node.p);
    if (const auto result = interruption(node, score)) return result;
    if (score >= node.beta) return cut_by_move(node, move, MARK_FIRST_MOVE_CUT);

    if (score > node.alpha) {
        node.alpha = score;
        credit_move(node, move);
    }
    // Set even when the score is not above alpha, so that a node where no move raises alpha still
    // has a best move and a line.
    node.best_move = move;
    node.best_score = score;
    keep_line(node, move);
    return UNSETTLED;
}

// Sets the ply's move_see and lmr_reduction for a later move.
void prepare_later_move(mid_node& node, move_word move, child_kind child, pruning_verdict verdict) {
    ply_entry& entry = node.entry;
    if (child != QUIESCENCE_CHILD) prefetch_ht(move, node.p);
    // SEARCH_WITH_SEE leaves move_see as it stands. Otherwise, where the value is read from ply 10
    // on, a move outside the capture phases gets 0 unless it is a far pawn push, so no earlier
    // move's value lingers.
    if (verdict != SEARCH_WITH_SEE && exchange_is_read(node, child)) {
        const bool wanted = node.ply < FIRST_PLY_WITHOUT_SEE || is_far_pawn_push(move) ||
                            (node.picker.move_phase & (PHASE_CAPTURES | PHASE_LOSING_CAPTURES));
        entry.move_see = wanted ? mapped_exchange(move, node.p) : 0;
    }
    entry.lmr_reduction =
        child == ORDINARY_CHILD ? late_move_reduction(move, entry.moves_searched, node.p) : 0;
}

// The move has beaten its scout: find its real score.
int search_again(mid_node& node, move_word move, child_kind child) {
    ++stats.re_search;
    for (;;) {
        const int score = search_child(node, child, node.beta, node.type, 0, node.child_depth());
        // Another round follows only when the score reaches a narrowed beta. The line is kept
        // first, because the repeat overwrites the child's row and may be interrupted.
        if (interruption(node, score) || score < node.beta || !node.beta_narrowed) return score;
        keep_line(node, move);
        reopen_beta(node);
    }
}

// While a quiet move is searched, the slot of the next one can come from memory.
void prefetch_next_quiet(const mid_node& node) {
    const picker_state& picker = node.picker;
    if (picker.move_phase == PHASE_QUIETS && picker.quiet_next < picker.quiet_count)
        prefetch_ht(move_of(node.entry.lists.quiet_list[picker.quiet_next]), node.p);
}

maybe_score search_later_move(mid_node& node, move_word move) {
    const pruning_verdict verdict =
        node.picker.pruning_on ? judge_later_move(node, move, node.opp_check_squares) : SEARCH;
    // A pruned move leaves best_score alone, but search_moves has already counted it, which raises
    // the count that late_move_reduction gets for the moves after it.
    if (verdict == PRUNE) return UNSETTLED;

    const child_kind child = choose_child(node, move);
    prepare_later_move(node, move, child, verdict);
    prefetch_next_quiet(node);
    make_move(move, node.p);
    int score = search_child(node, child, node.alpha + NULL_WINDOW, NODE_SCOUT,
                             node.entry.lmr_reduction, node.depth);
    // The repeat is unreduced and its score replaces the scout's. With alpha 20, beta 60 and
    // best_score 5, a repeat of 12 raises best_score alone, 35 raises alpha as well, and 60 cuts
    // the node.
    if (score > node.alpha && !interruption(node, score)) score = search_again(node, move, child);
    undo_move(move, node.p);
    if (const auto result = interruption(node, score)) return result;
    if (score >= node.beta) return cut_by_move(node, move, MARK_LATER_MOVE_CUT);

    if (score > node.alpha) {
        node.alpha = node.best_score = score;
        credit_move(node, move);
        keep_line(node, move);
    } else if (score > node.best_score) {
        node.best_score = score;
        node.best_move = move;
    }
    return UNSETTLED;
}

int search_moves(mid_node& node) {
    move_word move = next_move(node);
    if (node.picker.move_phase == PHASE_NULL_MOVE) {
        if (const auto score = search_null_move(node, move)) return *score;
        move = next_move(node);
    }
    if (move == NO_MOVE) return mate_or_stalemate(node);
    if (const auto score = search_first_move(node, move)) return *score;

    while ((move = next_move(node)) != NO_MOVE) {
        if (split_was_aborted(node.ply)) return node.beta;
        if (ctl_dist_stop) return STOPPED;
        ++node.entry.moves_searched;
        // The node count is tested only between moves, so a poll comes when it happens to stand at
        // a multiple of 256, not at exact intervals.
        if (stats.mid_nodes % NODES_BETWEEN_POLLS == 0 && poll_and_check_stop()) return STOPPED;
        if (const auto score = search_later_move(node, move)) return *score;
    }
    // A stop noticed here keeps an incomplete result out of the table. Otherwise alpha goes up,
    // whether or not a move raised it.
    return search_is_stopping() ? STOPPED : store_node(node, node.alpha);
}

}  // namespace

int search_mid(int alpha, int beta, int depth, node_flags flags, search_node_type type,
               position& p) {
    if (split_was_aborted(p.crntply)) return beta;
    if (job_was_withdrawn()) return STOPPED;
    prefetch_pht(p);  // for the static score that pruning will want
    const auto known = probe_egtb_in_search(PROBE_AFTER_CAPTURE, alpha, beta, p);
    const bool drawn = !known && is_draw(p, DEEP_FIFTY_LIMIT);
    // Resets this ply's row before the returns below, because a parent may copy it and would
    // otherwise pick up the line of an earlier sibling.
    set_line(p.crntply, drawn ? MARK_DRAW : NO_MOVE);
    if (known) return std::clamp(*known, alpha, beta);
    if (drawn) return 0;
    if (search_is_stopping()) return STOPPED;
    if (p.crntply == LAST_PLY) return score_at_last_ply(p);

    check_squares opp_check_squares;
    opp_check_squares.flag = 0;
    mid_node node{{p, alpha, beta, depth, flags, type}, false, opp_check_squares};
    node.entry.node_kind = MID_SEARCH;
    survey_position(p);
    // Comes before the count, so nodes settled by the hash do not advance mid_nodes.
    if (const auto score = cut_by_hash(node, least_half_width(node.ply))) return *score;

    ++stats.mid_nodes;
    prepare_node(node);
    find_frontier(node);
    prepare_pruning(node, node.opp_check_squares);
    return search_moves(node);
}

}  // namespace morvane
