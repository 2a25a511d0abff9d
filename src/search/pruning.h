// Forward pruning near the horizon: moves that cannot be expected to reach alpha are not made.
#pragma once

#include <array>

#include "search/node.h"

namespace morvane {

// The most that a move of each kind can win. A plain promotion counts the whole new piece.
inline constexpr auto delta_value = [] {
    std::array<int, KIND_SLOTS> table{};
    for (int move_kind = 0; move_kind < KIND_SLOTS; ++move_kind) {
        const bool plain_promotion = kind_flags(move_kind) == KIND_PROMOTION;
        table[move_kind] = material_gain(move_kind) + (plain_promotion ? piece_value[PAWN] : 0);
    }
    return table;
}();

// Whether either side has a pawn on that rank of its own.
constexpr bool has_pawn_on(int rank, const position& p) {
    return (p.brdP[WHT] & relative_rank_mask(WHT, rank)) ||
           (p.brdP[BLK] & relative_rank_mask(BLK, rank));
}

// Decides whether and how a prepared mid-search node prunes. If it does, the node is evaluated and
// `enemy_king` is filled.
void prepare_pruning(search_node& node, check_squares& enemy_king);

enum pruning_verdict : std::uint8_t {
    PRUNE,
    SEARCH,
    SEARCH_WITH_SEE,  // and leave the ply's move_see as it is now
};

// For each move after the first of a node whose pruning_on is set. May change the move's marks.
pruning_verdict judge_later_move(search_node& node, move_word& move,
                                 const check_squares& enemy_king);

}  // namespace morvane
