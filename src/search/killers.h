// Killer moves: the last three quiet moves that did well at each ply.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "board/position.h"

namespace morvane {

constexpr int KILLERS = 3;

inline std::array<std::array<move_word, KILLERS>, PLY_ENTRIES> kt;
inline std::array<std::uint8_t, PLY_ENTRIES> kt_index;  // the slot that is overwritten next

// For a move of the current ply.
inline void update_killers(move_word move, const position& p) {
    auto& killers = kt[p.crntply];
    if (is_tactical(move) || current_ply(p).incheck || kind_of(move) == kind::null) return;
    if (std::ranges::any_of(killers, [&](move_word killer) { return same_move(killer, move); }))
        return;
    std::uint8_t& next = kt_index[p.crntply];
    killers[next] = move;
    next = (next + 1) % KILLERS;
}

// The next search's root lies two plies further on.
inline void shift_killers() { std::shift_left(kt.begin() + ROOT_PLY, kt.end(), 2); }

// All but the root's.
inline void clear_killers() {
    std::fill(kt.begin() + ROOT_PLY + 1, kt.end(), std::array<move_word, KILLERS>{});
    std::fill(kt_index.begin() + ROOT_PLY + 1, kt_index.end(), 0);
}

inline void clear_killer_table() {
    kt = {};
    kt_index = {};
}

}  // namespace morvane
