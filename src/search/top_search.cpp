/*
 * Searches a node near the root: the first move gets the full window, each later one a null-window
 * scout, repeated with the full window when it beats alpha. search_top first tries to settle the
 * node without moves, then builds a top_node and hands it to search_moves, whose steps all work on
 * that node's window and best move. Steps that may end the node return a maybe_score, and
 * UNSETTLED lets it go on. A split node also trades results with the searchers, so their work can
 * raise alpha or cut.
 */
#include "search/top_search.h"

#include <algorithm>

#include "board/exchange.h"
#include "board/make_move.h"
#include "eval/evaluate.h"
#include "logs/log_files.h"
#include "platform/clock.h"
#include "search/draws.h"
#include "search/egtb_probe.h"
#include "search/lines.h"
#include "search/mid_search.h"
#include "search/parameters.h"
#include "search/pickers.h"
#include "search/reductions.h"
#include "search/reports.h"
#include "search/root_order.h"
#include "search/split_points.h"
#include "search/statistics.h"
#include "search/time_check.h"

namespace morvane {
namespace {

constexpr int LEAST_HALF_WIDTH = 36;
// known_score does not probe the tablebases nearer the root than this.
constexpr int FIRST_TABLEBASE_PLY = 3;

// The base is initialised first, so ply is set when is_root and is_split are worked out, once for
// the node's life. is_split says nothing about ctl_distribution; code that needs the group at work
// tests that flag too.
struct top_node : search_node {
    const bool is_root = ply == ROOT_PLY;
    const bool is_split = ply <= SSPLIT && !ctl_client;

    // The move searched last, and its score.
    move_word last_move = NO_MOVE;
    int last_score = 0;

    // The bound handed to the split point. With beta narrowed to 20 inside a window_beta of 50 it
    // is 50: a score of 30 passes the narrowed beta but proves no cut.
    int wide_beta() const { return beta_narrowed ? picker.window_beta : beta; }
};

void keep_line(const top_node& node, move_word move) {
    copy_line(node.ply, move, iteration_depth + 9);
}

// The root.

void begin_root(position& p) {
    lps = INITIAL_LPS;
    reset_search_statistics();
    print_iteration_banner();
    // Sets the poll interval and the mark from which later polls count their work, so it must
    // precede the first poll of this search.
    check_time(true);
    p.root_material = p.material;
    p.pv_changed = 0;
}

// Expects node.alpha to hold the new score already, as raise_alpha sees to. last_root_result is
// what a time extension left pending by pondering is later judged by.
void announce_best_move(const top_node& node, move_word move) {
    if (!node.is_root) return;
    node.p.pv_changed = 1;
    record_best_move(node.alpha, move, node.p);
    print_thinking(node.alpha, node.p);
    last_root_result = node.alpha;
}

// last_iteration_score has the opposite sign, hence the sum. With -40 there the previous score was
// 40; a score of -90 now gives a diff of -130, which is below BIG_DROP.
void judge_first_root_move(int score, const position& p) {
    log_flow(formatted("     srchval=%d,prevscore=%d,diff=%d\n", score, -last_iteration_score,
                       score + last_iteration_score),
             UNSTAMPED);
    extend_time_on_drop(score, p);
}

// Sharing the node.

move_word next_move(top_node& node) {
    if (!node.is_split) return pick_top_move(node.hash.flags, node.p);
    return distrib_next_move(node, node.wide_beta());
}

// Ends the node when a cut has made its split point useless. Nothing is stored.
maybe_score abandon_if_aborted(top_node& node) {
    const abort_state state = ctl_distribution ? distrib_check_abort(node.ply) : NOT_ABORTED;
    if (state == NOT_ABORTED) return UNSETTLED;
    if (state == ABORTED_HERE && distrib_best_result(node.ply, node.alpha))
        set_line(node.ply, MARK_SPLIT_RESULT);
    return node.beta;
}

// Posts the last move's score and takes in what the searchers have found, which may end the node.
maybe_score exchange_results(top_node& node, const char* tag) {
    if (!node.is_split) return UNSETTLED;
    const int shared = distrib_post_result({.ply = node.ply,
                                            .move = node.last_move,
                                            .score = node.last_score,
                                            .alfa = node.alpha,
                                            .beta = node.wide_beta(),
                                            .no_beta = node.beta_narrowed,
                                            .tag = tag},
                                           &node.best_move);
    // With alpha 10, beta narrowed to 20 and window_beta 50, a shared score of 5 changes nothing,
    // 15 becomes the new alpha, and 60 ends the node with 50.
    if (shared <= node.alpha) return UNSETTLED;

    set_line(node.ply, node.best_move,
             node.last_score < shared ? MARK_SPLIT_RESULT : MARK_LATER_MOVE_CUT);
    if (shared < node.beta) {
        ++stats.imp_alfa;
        node.alpha = shared;
        return UNSETTLED;
    }
    // A beta that was not narrowed is the node's real bound, so this cut may be stored; the one at
    // window_beta below returns without storing.
    if (!node.beta_narrowed) {
        ++stats.cut_mid_top;
        ++stats.cut_beta;
        return store_node(node, node.beta);
    }
    if (shared >= node.picker.window_beta) {
        ++stats.cut_beta;
        return node.picker.window_beta;
    }
    ++stats.imp_beta;
    node.beta = shared;
    node.beta_narrowed = false;
    return UNSETTLED;
}

// The moves.

int search_child(const top_node& node, int alpha, int beta, int reduction, search_node_type type) {
    // The child's score is negated, a STOPPED one too, so callers ask is_stopped before they
    // compare it with the window. The reduction is added to the depth: a negative one makes the
    // search shallower.
    const auto search = node.ply > MTPLY ? search_mid : search_top;
    return -search(-beta, -alpha, node.child_depth() + reduction, node.flags_for_child(), type,
                   node.p);
}

int search_with_full_window(const top_node& node) {
    // What an earlier search of this move left in the split points below is no longer true.
    if (node.is_split) distrib_close_splits_below(node.ply);
    return search_child(node, node.alpha, node.beta, 0, node.type);
}

// Changes nothing in the node, so it can be asked while the move is still on the board.
// interruption may end the node and therefore comes after undo_move.
bool is_interrupted(const top_node& node, int score) {
    return is_stopped(score) || split_was_aborted(node.ply);
}

// What ends the node before a child's score is looked at.
maybe_score interruption(top_node& node, int score) {
    if (is_stopped(score)) return STOPPED;
    return abandon_if_aborted(node);
}

// Stores beta, not the higher score that the move may have returned. The splits at this ply are
// aborted because their remaining moves no longer matter.
int cut_by_move(top_node& node, move_word move, move_word mark, int history_shift) {
    credit_move(node, move, history_shift);
    ++stats.cut_mid_top;
    node.is_root ? keep_line(node, move) : set_line(node.ply, mark);
    distrib_abort_splits(node.ply);
    return store_node(node, node.beta);
}

// Alpha is set first, since announce_best_move reports node.alpha as the score.
void raise_alpha(top_node& node, move_word move, int score) {
    node.alpha = score;
    credit_move(node, move);
    keep_line(node, move);
    announce_best_move(node, move);
}

// Asks whether the side to move would still reach beta after passing. If so the node is cut; if
// not, the failure is noted in the hash flags, which next_move passes to the picker when no split
// is in use.
maybe_score search_null_move(top_node& node, move_word move) {
    const int reduction = node.ply < 4 ? 3 * ONE_PLY / 2 : 2 * ONE_PLY;
    node.entry.move_see = 0;
    make_move(move, node.p);
    // A window just below beta is enough, as it matters only whether beta is reached. The depth
    // falls by one and a half plies close to the root, otherwise by two.
    const int score =
        search_child(node, node.beta - NULL_WINDOW, node.beta, -reduction, NODE_AFTER_NULL);
    undo_move(move, node.p);
    if (is_stopped(score)) return STOPPED;
    if (score >= node.beta) {
        distrib_abort_splits(node.ply);
        return cut_by_null_move(node);
    }
    node.hash.flags |= PROBE_NULL_FAILED;
    if (node.is_split) distrib_refute_null(node.ply, move);
    return abandon_if_aborted(node);
}

maybe_score search_first_move(top_node& node, move_word move) {
    if (node.is_root) print_current_move(move);
    extend_principal_node(node, node.ply >= 7);
    // The exchange must be valued before the move is made, on the board it starts from.
    node.entry.move_see = evaluate_exchange(move, node.p);
    make_move(move, node.p);
    int score = 0;
    // Repeats the search for as long as reopen_window finds that the score calls for another
    // window. An interruption also leaves the loop, so that undo_move is reached.
    do {
        score = search_with_full_window(node);
    } while (!is_interrupted(node, score) && reopen_window(node, score));
    undo_move(move, node.p);
    if (const auto result = interruption(node, score)) return result;
    if (score >= node.beta) return cut_by_move(node, move, MARK_FIRST_MOVE_CUT, 0);

    // Even a first move that fails low leaves its line, so the node has one if no later move does
    // better.
    score > node.alpha ? raise_alpha(node, move, score) : keep_line(node, move);
    if (node.is_root) judge_first_root_move(score, node.p);
    node.best_move = node.last_move = move;
    node.best_score = node.last_score = score;
    return exchange_results(node, "FirstPlace");
}

// In a group a move's number counts the moves that the searchers have taken too.
void count_later_move(top_node& node) {
    if (node.is_split && ctl_distribution && !node.is_root) {
        split_point& split = split_points[node.ply];
        // If the master had taken 3 moves and the searchers 2, this one is number 6, and
        // late_move_reduction goes by that number.
        node.entry.moves_searched = ++split.master_taken + split.searcher_taken;
    } else {
        ++node.entry.moves_searched;
    }
}

// The move has beaten its scout: find its real score.
int search_again(top_node& node, move_word move) {
    for (;;) {
        ++stats.re_search;
        const int score = search_with_full_window(node);
        // A score at or above a narrowed beta is no proof of a cut. The move's line is kept, beta
        // reopened and the move searched again, until the score falls below beta or beta is no
        // longer narrowed.
        if (is_interrupted(node, score) || score < node.beta || !node.beta_narrowed) return score;
        node.best_move = move;
        keep_line(node, move);
        reopen_beta(node);
    }
}

maybe_score search_later_move(top_node& node, move_word move) {
    ply_entry& entry = node.entry;
    count_later_move(node);
    if (node.is_root) print_current_move(move);
    const std::uint64_t start = node.is_root ? read_ticks() : 0;

    entry.move_see = evaluate_exchange(move, node.p);
    entry.lmr_reduction = late_move_reduction(move, entry.moves_searched, node.p);
    make_move(move, node.p);
    int score =
        search_child(node, node.alpha, node.alpha + NULL_WINDOW, entry.lmr_reduction, NODE_SCOUT);
    // An interrupted scout's score means nothing, so it must not start a second search.
    if (score > node.alpha && !is_interrupted(node, score)) score = search_again(node, move);
    undo_move(move, node.p);
    if (const auto result = interruption(node, score)) return result;
    if (score >= node.beta) return cut_by_move(node, move, MARK_LATER_MOVE_CUT, 1);

    if (score > node.alpha) {
        node.best_score = std::max(node.best_score, score);
        raise_alpha(node, move, score);
    } else if (!node.is_root && score > node.best_score) {
        node.best_score = score;
        node.best_move = move;
    }
    // What is recorded is the ticks spent on the move, scout and repeated search together, not a
    // count of nodes.
    if (node.is_root) record_root_move_nodes(move, read_ticks() - start, node.picker);
    node.last_move = move;
    node.last_score = score;
    if (ctl_dist_stop) return STOPPED;
    return UNSETTLED;
}

int finish_node(top_node& node) {
    if (search_is_stopping()) return STOPPED;
    // Posted once more if need be, so that no searcher's late result is lost.
    if (const auto score = exchange_results(node, "ThirdPlace")) return *score;
    // A lone legal move counts as a line too.
    if (node.is_root) node.entry.moves_searched = std::max(node.entry.moves_searched, 1);
    // If no move raised alpha this is the alpha the node began with, even when best_score is
    // lower.
    return store_node(node, node.alpha);
}

int search_moves(top_node& node) {
    if (const auto score = abandon_if_aborted(node)) return *score;
    move_word move = next_move(node);
    if (node.picker.move_phase == PHASE_NULL_MOVE) {
        if (const auto score = search_null_move(node, move)) return *score;
        move = next_move(node);
    }
    // A stop can also leave the node without a move, and that must not pass for mate or stalemate.
    if (move == NO_MOVE) return ctl_stopnow ? STOPPED : mate_or_stalemate(node);
    if (const auto score = search_first_move(node, move)) return *score;

    // The first move's result was posted by search_first_move, so the first round skips posting.
    // From then on each round posts the move before it, and finish_node posts the last.
    for (bool posted = true; (move = next_move(node)) != NO_MOVE; posted = false) {
        if (!posted)
            if (const auto score = exchange_results(node, "SecondPlace")) return *score;
        if (poll_and_check_stop()) return STOPPED;
        if (const auto score = search_later_move(node, move)) return *score;
    }
    return finish_node(node);
}

// What settles a node below the root before anything is searched.
maybe_score known_score(int alpha, int beta, position& p) {
    if (is_draw(p, TOP_FIFTY_LIMIT)) {
        set_line(p.crntply, MARK_DRAW);
        return 0;
    }
    const auto score = p.crntply >= FIRST_TABLEBASE_PLY
                           ? probe_egtb_in_search(PROBE_EXACT, alpha, beta, p)
                           : std::nullopt;
    set_line(p.crntply);
    // A table score of 900 in a window from -50 to 50 comes back as 50.
    if (score) return std::clamp(*score, alpha, beta);
    return UNSETTLED;
}

// Where a shallow entry has a say in the window, beta is also held to the quickest mate there is.
void limit_narrowed_window(top_node& node) {
    const int use = node.hash.flags & (PROBE_MAY_CUT | PROBE_MAY_NARROW);
    const int limit = std::max(mate_at(node.ply), node.alpha + 1);
    if (use != PROBE_MAY_NARROW) return;
    node.beta = std::min(node.beta, limit);
    node.picker.window_beta = std::min(node.picker.window_beta, limit);
    node.beta_narrowed = node.beta != node.picker.window_beta;
}

}  // namespace

// The cheap exits come first: an aborted split, a withdrawn job, a draw or table score, then the
// hash entry. The root skips known_score, so a draw or table score cannot end it before a move is
// searched.
int search_top(int alpha, int beta, int depth, node_flags flags, search_node_type type,
               position& p) {
    if (split_was_aborted(p.crntply)) return beta;
    if (job_was_withdrawn()) return STOPPED;
    current_ply(p).node_kind = TOP_SEARCH;
    if (p.crntply == ROOT_PLY)
        begin_root(p);
    else if (const auto score = known_score(alpha, beta, p))
        return *score;

    top_node node{{p, alpha, beta, depth, flags, type}};
    survey_position(p);
    if (const auto score = cut_by_hash(node, LEAST_HALF_WIDTH)) return *score;
    limit_narrowed_window(node);

    ++stats.top_nodes;
    prepare_node(node);
    // Opened only after the hash has failed to settle the node, so no split point is set up for a
    // node that is already decided.
    if (node.is_split) distrib_open_split(node);
    return search_moves(node);
}

}  // namespace morvane
