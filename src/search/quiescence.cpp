#include "search/quiescence.h"

#include <algorithm>

#include "board/attack_maps.h"
#include "board/game_phase.h"
#include "board/legality.h"
#include "board/make_move.h"
#include "eval/evaluate.h"
#include "eval/pawn_hash.h"
#include "logs/log_files.h"
#include "search/draws.h"
#include "search/lines.h"
#include "search/parameters.h"
#include "search/pruning.h"
#include "search/quiescence_picker.h"
#include "search/split_points.h"
#include "search/statistics.h"
#include "search/time_check.h"

namespace morvane {
namespace {

// Below alpha by this much, only a rook, a queen or a promotion can help.
constexpr int HOPELESS = 600;
constexpr int MATE_THREAT_MARGIN = 50;

// With many queens on the board one capture tree can outlast a move's budget.
constexpr std::uint32_t NODES_BETWEEN_POLLS = 2048;

struct quiet_node {
    position& p;
    int alpha;
    const int beta, depth;
    const int ply = p.crntply;
    int stand_pat = mated_at(ply);
    int result = stand_pat;  // the best so far, which may lie below alpha
};

int end_at_leaf(const quiet_node& node, int score) {
    stats.leaf_ply_sum += node.ply - 1;
    ++stats.leaves;
    return score;
}

int search_move(const quiet_node& node, move_word move, int alpha) {
    make_move(move, node.p);
    const int score = -Quiescence(-node.beta, -alpha, node.depth, WITHOUT_CHECKS, node.p);
    undo_move(move, node.p);
    return score;
}

// A check that the mid search has just answered may have been the start of something worse.
bool may_face_mate(const quiet_node& node) {
    const ply_entry& parent = parent_ply(node.p);
    return node.stand_pat >= node.beta + MATE_THREAT_MARGIN && parent.incheck &&
           parent.node_kind == MID_SEARCH;
}

// Returns the node's score when the static one is good enough.
maybe_score stand_pat(quiet_node& node) {
    set_game_phase(node.p);
    node.result = node.stand_pat =
        evaluate(std::max(node.alpha - HOPELESS - 1, -MATE), node.beta, node.p);
    if (may_face_mate(node)) {
        const int after_pass = search_move(node, null_move(node.p.stm), node.alpha);
        if (is_stopped(after_pass)) return STOPPED;
        if (after_pass <= node.alpha) node.result = mated_at(node.ply);
    }
    if (node.result <= node.alpha) return UNSETTLED;
    if (node.result >= node.beta) {
        ++stats.cut_qsce;
        return end_at_leaf(node, node.result);
    }
    node.alpha = node.result;
    return UNSETTLED;
}

// Returns the node's score when nothing worth taking is in reach. Builds the mover's attack maps.
maybe_score give_up(const quiet_node& node) {
    position& p = node.p;
    build_btbat_side(p.stm, p);
    if (has_pawn_on(RANK_7, p)) return UNSETTLED;
    const bitboard targets = current_ply(p).btbat.atkAll[p.stm] & p.brdBC[other(p.stm)];
    if (!targets) return end_at_leaf(node, node.result);
    if (node.stand_pat > node.alpha - HOPELESS || (targets & straight_sliders(p, other(p.stm))))
        return UNSETTLED;
    return node.alpha;
}

int end_at_ply_cap(const quiet_node& node) {
    if (!in_check(node.p)) return end_at_leaf(node, node.alpha);
    log_err("Warning: Quiescence() - przekroczenie glebokosci.\n", STAMPED);
    return std::min(node.beta, std::max(node.alpha, node.result));
}

int search_moves(quiet_node& node, quiet_checks checks_allowed) {
    position& p = node.p;
    start_qsce_picker(checks_allowed, node.alpha - node.stand_pat, p);

    move_word move = pick_qsce_move(p);
    if (move == NO_MOVE) return end_at_leaf(node, in_check(p) ? mated_at(node.ply) : node.alpha);

    int best = node.alpha;
    for (; move != NO_MOVE; move = pick_qsce_move(p)) {
        ++stats.fut_qsce_moves.chances;
        const int score = search_move(node, move, best);
        if (is_stopped(score)) return STOPPED;
        node.result = std::max(node.result, score);
        if (score >= node.beta) {
            ++stats.cut_qsce;
            return node.result;
        }
        best = std::max(best, score);
    }
    return std::min(node.beta, std::max(best, node.result));
}

}  // namespace

int Quiescence(int alpha, int beta, int depth, quiet_checks checks_allowed, position& p) {
    if (job_was_withdrawn()) return STOPPED;
    prefetch_pht(p);  // the static score needs it soon
    pv_table[p.crntply][0] = NO_MOVE;
    if (is_draw(p, DEEP_FIFTY_LIMIT)) return 0;
    if (++stats.qsce_nodes % NODES_BETWEEN_POLLS == 0 && poll_and_check_stop()) return STOPPED;
    if (p.crntply == LAST_PLY) return score_at_last_ply(p);

    ply_entry& entry = current_ply(p);
    entry.node_kind = QUIESCENCE_SEARCH;
    entry.TrgtK.flag = entry.btbat.flag = 0;
    entry.lists.picker.remaining = 0;

    quiet_node node{p, alpha, beta, depth};
    if (test_in_check(p)) {
        build_btbat(p);
    } else {
        if (const auto score = stand_pat(node)) return *score;
        if (const auto score = give_up(node)) return *score;
        build_btbat_side(other(p.stm), p);
    }
    find_checks_and_pins(REUSE_TRGTK, p);
    if (node.ply > depth / ONE_PLY + qsce_max_ply) return end_at_ply_cap(node);
    return search_moves(node, checks_allowed);
}

}  // namespace morvane
