// Counting the leaves of the tree of legal moves, which tests generators, make and undo at once.
#pragma once

#include <cstdint>

#include "board/legal_moves.h"
#include "board/make_move.h"

namespace morvane {

// crntply + depth must not pass LAST_PLY.
inline std::uint64_t perft(position& p, int depth) {
    if (depth == 0) return 1;
    const move_lists& lists = generate_legal_moves(p);
    if (depth == 1) return move_count(lists);

    std::uint64_t leaves = 0;
    for (const auto list : all_lists(lists)) {
        for (const move_slot slot : list) {
            make_move(move_of(slot), p);
            leaves += perft(p, depth - 1);
            undo_move(move_of(slot), p);
        }
    }
    return leaves;
}

}  // namespace morvane
