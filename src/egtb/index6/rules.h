// How the families of six-man tables order the men of the side not to move.
#pragma once

#include "egtb/index_rule.h"

namespace morvane {

constexpr index_rule three_against_three_rule(const table_men& men) {
    if (!men.has_pawns()) return {};
    // Also for two pieces, as long as the table has a pawn on either side.
    return {.significance = group_order::WEAKEST_FIRST, .placement = group_order::WEAKEST_FIRST};
}

// In kbbnkn the knight is placed before the bishops, in kbbnkp after them.
constexpr index_rule four_against_two_rule(const table_men& men) {
    return {.placement = men.has_pawns() ? group_order::PAWNS_FIRST : group_order::SINGLE_FIRST};
}

constexpr index_rule six_man_rule(const table_men& men) {
    return men.a.count == men.b.count ? three_against_three_rule(men) : four_against_two_rule(men);
}

}  // namespace morvane
