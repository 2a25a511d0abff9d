/*
 * Works out how much to shorten the search of a late move. rule_for picks a rule by ply and
 * iteration depth, late_move_reduction scales its budget by the move's number, and is_dangerous
 * softens the result for tactical moves and for far pawn pushes that no enemy pawn can stop. All
 * plies of a path draw on the budget through their lmr_reduction.
 */
#include "search/reductions.h"

#include <algorithm>

#include "board/history.h"
#include "board/legality.h"
#include "eval/pawn_masks.h"

namespace morvane {
namespace {

constexpr int FIRST_REDUCED_MOVE = 5;
constexpr int FIRST_REDUCING_ITERATION = 8;

// The reduction grows with the square of the move's number times `rate`, up to what the path has
// left of `budget`.
struct reduction_rule {
    int first_ply, last_ply, first_iteration, budget;
    double rate;
};

constexpr reduction_rule RULES[] = {
    {1, 1, 8, 64, 0.000555},   {3, 3, 8, 128, 0.0008}, {4, 5, 9, 160, 0.00125},
    {6, 7, 10, 192, 0.00223},  {8, 9, 12, 224, 0.005}, {10, 11, 14, 256, 0.0078},
    {12, 13, 16, 256, 0.0078},
};
constexpr reduction_rule NEAR_THE_HORIZON = {0, LAST_PLY, 8, 192, 0.005};

const reduction_rule* rule_for(int ply) {
    for (const reduction_rule& rule : RULES)
        if (ply >= rule.first_ply && ply <= rule.last_ply &&
            iteration_depth >= rule.first_iteration)
            return &rule;
    // Ply 2 has no row, and even at depth 8 this rule starts only at ply 6, so ply 2 is not
    // reduced.
    return ply > std::min(iteration_depth - 3, 16) ? &NEAR_THE_HORIZON : nullptr;
}

bool is_dangerous(move_word move, const position& p) {
    return is_tactical(move) ||
           (is_far_pawn_push(move) && !(passed_mask(p.stm, to_of(move)) & p.brdP[other(p.stm)]));
}

}  // namespace

int late_move_reduction(move_word move, int number, const position& p) {
    if (number < FIRST_REDUCED_MOVE || iteration_depth < FIRST_REDUCING_ITERATION ||
        has_flag(p, SpecEnd) || in_check(p))
        return 0;
    const reduction_rule* rule = rule_for(p.crntply);
    if (!rule) return 0;

    int budget = rule->budget;
    for (int ply = ROOT_PLY; ply < p.crntply; ++ply) budget += p.plies[ply].lmr_reduction;
    // On plies 4 and 5 with the budget untouched, number 10 gives 160 * 0.125 = 20, returned as
    // -20. Earlier reductions are negative and shrink the budget; the floor of 0 keeps an
    // overspent one from becoming an extension.
    const int reduction =
        -static_cast<int>(std::max(budget, 0) * std::min(number * number * rule->rate, 1.0));

    if (!is_dangerous(move, p)) return reduction;
    return reduction / (seen_by(p.stm, current_ply(p).move_see) < 0 ? 2 : 4);
}

}  // namespace morvane
