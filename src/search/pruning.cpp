/*
 * Decides which later moves of a node near the horizon still deserve a search. prepare_pruning
 * runs once per node and settles the method: a futility level taken from the material balance, or,
 * when that is 0, a test of each move against the static score and the opponent's threats.
 * judge_later_move then wraps each move in a trial and passes it to the judge for that method. The
 * judges also leave traces: a direct check may be marked in the caller's move word, and an
 * exchange value worked out on the way stays in the ply's move_see.
 */
#include "search/pruning.h"

#include <algorithm>

#include "board/exchange.h"
#include "board/history.h"
#include "board/legality.h"
#include "eval/evaluate.h"
#include "search/statistics.h"
#include "search/threats.h"

namespace morvane {
namespace {

// A side that has lost more than `margin` since the root, and is that far behind, tries only checks
// and promising captures.
struct futility_rule {
    int margin;
    bool eases_near_horizon;
    int first_iteration;
    std::uint32_t pawn_phase;  // in this phase a far advanced pawn switches the rule off
    int pawn_rank;             // and this is how far
};

// By the node's remaining plies; the futility level is one more.
constexpr futility_rule FUTILITY_RULES[] = {
    {402, true, 0, SpecEnd, RANK_6},
    {601, true, 0, SpecEnd, RANK_7},
    {901, true, 9, Ending, RANK_7},
    {1500, false, 10, Ending, RANK_7},
};

constexpr int CAPTURE_MARGIN = 200;
constexpr int QUIET_MARGIN = 100, FRONTIER_QUIET_MARGIN = 40;
constexpr int SERIOUS_THREAT = 400;

int futility_level(const search_node& node) {
    const position& p = node.p;
    const int remaining = node.picker.remaining;
    if (node.type == NODE_PRINCIPAL || remaining < 0 || remaining >= std::ssize(FUTILITY_RULES))
        return 0;

    const futility_rule& rule = FUTILITY_RULES[remaining];
    // The easing grows as the ply nears and passes the iteration depth: at depth 10, ply 8 gives
    // 0, ply 9 gives 1 and ply 11 gives the full 3, which turns a margin of 402 into 399.
    const int easing = std::clamp(node.ply - iteration_depth + 2, 0, 3);
    const int margin = rule.margin - (rule.eases_near_horizon ? easing : 0);
    // Both comparisons are strict: the mover's loss since the root and the size of the present
    // balance must each exceed the margin. A loss of exactly 402 with no easing gives level 0.
    if (seen_by(p.stm, p.root_material - p.material) <= margin || abs_value(p.material) <= margin ||
        iteration_depth < rule.first_iteration)
        return 0;
    const bool pawn_is_close = has_pawn_on(RANK_7, p) || has_pawn_on(rule.pawn_rank, p);
    return has_flag(p, rule.pawn_phase) && pawn_is_close ? 0 : remaining + 1;
}

// Consulted only when the futility level is 0. A frontier node qualifies unless an ending has a
// pawn on its seventh rank. With one ply remaining, such a pawn bars pruning in any phase, and in
// an ending one on the sixth does too.
bool may_prune_by_evaluation(const search_node& node) {
    const position& p = node.p;
    if (node.picker.frontier) return !(has_flag(p, Ending) && has_pawn_on(RANK_7, p));
    return node.picker.remaining == 1 && !has_pawn_on(RANK_7, p) &&
           !(has_flag(p, Ending) && has_pawn_on(RANK_6, p));
}

// One move under judgement.
struct trial {
    search_node& node;
    move_word& move;
    const check_squares& enemy_king;
    const picker_state& picker = node.picker;
    bool has_see = false;

    // `wanted` is evaluated before the body runs, so an exchange() called while working it out has
    // already set has_see.
    pruning_verdict search_if(bool wanted) const {
        return !wanted ? PRUNE : has_see ? SEARCH_WITH_SEE : SEARCH;
    }

    // Marks the move when it does.
    bool checks() const {
        const move_word mark = test_direct_check(move, enemy_king);
        move |= mark;
        return mark != 0;
    }

    int exchange() {
        has_see = true;
        // The ply keeps the value as mapped_exchange gives it. Only the returned copy is turned to
        // the mover's side, so other readers must apply seen_by themselves.
        node.entry.move_see = mapped_exchange(move, node.p);
        return seen_by(node.p.stm, node.entry.move_see);
    }

    bool may_reach_alpha(int gain) const {
        // With alpha 500 and a static score of 100, a gain of 200 is just enough: 300 >= 300.
        return picker.pruning_eval + gain >= node.alpha - CAPTURE_MARGIN;
    }

    // After a sacrifice at the root, another one is judged by what it takes and not by its price.
    bool losing_capture_may_reach_alpha() {
        const bool hopeful = node.flags & PATH_ROOT_SACRIFICE;
        return may_reach_alpha(hopeful ? delta_value[kind_of(move)] : exchange());
    }
};

pruning_verdict judge_when_futile(trial& t) {
    switch (t.picker.move_phase) {
        case PHASE_KILLERS:
        case PHASE_QUIETS: return t.search_if(t.checks());
        case PHASE_CAPTURES:
            return t.search_if(t.may_reach_alpha(t.exchange()) ||
                               test_direct_check(t.move, t.enemy_king));
        // The check is tried first, so a checking capture skips the exchange and returns SEARCH.
        // Without a check, at 0 or 1 remaining plies only a root sacrifice on the path gives the
        // capture a chance.
        case PHASE_LOSING_CAPTURES: {
            const bool has_hope = t.picker.remaining >= 2 || (t.node.flags & PATH_ROOT_SACRIFICE);
            return t.search_if(t.checks() || (has_hope && t.losing_capture_may_reach_alpha()));
        }
        default: return PRUNE;
    }
}

bool meets_the_threat(const trial& t) {
    const picker_state& picker = t.picker;
    return from_of(t.move) == picker.threat_square ||
           contains(picker.threat_block_squares, to_of(t.move)) ||
           move_threat_class(t.move, t.node.p) >= THREATENS_LOOSE_MAN ||
           (picker.threat_piece <= picker.cheapest_attacker &&
            move_defends_threatened(t.move, t.node.p));
}

bool may_catch_up(const trial& t) {
    const int margin = t.picker.frontier ? FRONTIER_QUIET_MARGIN : QUIET_MARGIN;
    return t.node.type == NODE_PRINCIPAL || t.picker.pruning_eval >= t.node.alpha - margin ||
           has_pawn_on(RANK_7, t.node.p) ||
           move_threat_class(t.move, t.node.p) != THREATENS_NOTHING;
}

pruning_verdict judge_quiet_move(trial& t) {
    if (is_losing(t.move)) return PRUNE;
    // A check need not meet the threat or come near alpha. Unless the threatened man itself gives
    // it, though, it must still be safe or not lose the exchange.
    if (t.checks()) {
        if (from_of(t.move) == t.picker.threat_square) return SEARCH;
    } else if (!(t.picker.threat_value > 0 ? meets_the_threat(t) : may_catch_up(t))) {
        return PRUNE;
    }
    return t.search_if(is_safe(t.move) || t.exchange() >= 0);
}

// A capture that leaves a greater loss unanswered.
bool ignores_the_threat(const trial& t) {
    const picker_state& picker = t.picker;
    const int from = from_of(t.move), to = to_of(t.move);
    if (picker.threat_value <= SERIOUS_THREAT || from == picker.threat_square ||
        to == picker.threat_attacker_sq || delta_value[kind_of(t.move)] >= picker.threat_value)
        return false;
    return !contains(picker.threat_attackers, to) ||
           !(reach_table[picker.threat_piece][from][to][t.node.p.stm] || t.node.entry.bindbrd);
}

pruning_verdict judge_by_evaluation(trial& t) {
    analyse_threats(t.node.p);
    switch (t.picker.move_phase) {
        case PHASE_KILLERS:
        case PHASE_QUIETS: return judge_quiet_move(t);
        case PHASE_CAPTURES:
            return t.search_if(!ignores_the_threat(t) || test_direct_check(t.move, t.enemy_king));
        case PHASE_LOSING_CAPTURES:
            return t.search_if(t.losing_capture_may_reach_alpha() || t.checks());
        default: return PRUNE;
    }
}

}  // namespace

void prepare_pruning(search_node& node, check_squares& enemy_king) {
    picker_state& picker = node.picker;
    if (in_check(node.p)) return;
    picker.futility_level = futility_level(node);
    if (picker.futility_level == 0 && !may_prune_by_evaluation(node)) return;

    ++stats.fut_pos;
    picker.pruning_on = 1;
    fill_enemy_king_squares(enemy_king, node.p);
    // The window is full because this one score is later compared with alpha under several margins
    // and gains.
    picker.pruning_eval = evaluate(-MATE, MATE, node.p);
}

pruning_verdict judge_later_move(search_node& node, move_word& move,
                                 const check_squares& enemy_king) {
    // Levels 1 and 2 judge nothing until two moves have been searched, level 3 until three and
    // level 4 until four. The exempt moves leave before the counters and keep their marks
    // unchanged.
    const int level = node.picker.futility_level;
    // These few are not even given an exchange value: they inherit that of the move before.
    if (level != 0 && node.entry.moves_searched < std::max(level, 2)) return SEARCH_WITH_SEE;

    // A killer's safety marks are those of the position it came from.
    if (node.picker.move_phase == PHASE_KILLERS)
        move = (move & ~(MOVE_LOSING | MOVE_SAFE)) | MOVE_DOUBTFUL;

    trial t{node, move, enemy_king};
    const pruning_verdict verdict = level != 0 ? judge_when_futile(t) : judge_by_evaluation(t);
    ++stats.fut_moves.chances;
    stats.fut_moves.hits += verdict == PRUNE;
    return verdict;
}

}  // namespace morvane
