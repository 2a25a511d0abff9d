// How often each position of the game and of the search path has occurred. This is the search's
// quick rule, blind to castling and en passant rights: claims are judged from the game record.
#pragma once

#include "board/position.h"

namespace morvane {

constexpr std::uint32_t repetition_row(colour to_move, std::uint32_t hk2) {
    return to_move * REP3_ROWS_PER_SIDE + hk2 % REP3_ROWS_PER_SIDE;
}

// Enters the current position, and sets Rep when it is there for the second time in this search or
// the third time in all. A position whose row is full is not counted.
inline void add_repetition(position& p) {
    repetition_record& record = current_ply(p).saved.repetition;
    const std::uint32_t row = repetition_row(p.stm, p.hk2);
    for (std::uint32_t slot = 0; slot < p.rep3table[row].size(); ++slot) {
        rep3_entry& entry = p.rep3table[row][slot];
        if (entry.key != 0 && entry.key != p.hk2) continue;
        const rep3_entry counted = {p.hk2, static_cast<std::uint16_t>(entry.count + 1),
                                    static_cast<std::uint16_t>(entry.search_count + 1)};
        record = {row, slot, entry, counted};
        entry = counted;
        if (counted.search_count >= 2 || counted.count >= 3) p.pflg |= Rep;
        return;
    }
    record = {};
}

// Takes out the position being left: stm is already back to the mover, hk2 not yet restored.
inline void remove_repetition(position& p) {
    for (rep3_entry& entry : p.rep3table[repetition_row(other(p.stm), p.hk2)]) {
        if (entry.key != p.hk2) continue;
        const std::uint16_t count = entry.count - 1;
        entry = {count ? entry.key : 0, count, static_cast<std::uint16_t>(entry.search_count - 1)};
        return;
    }
}

inline void clear_repetition_counts(position& p) {
    for (rep3_row& row : p.rep3table)
        for (rep3_entry& entry : row) entry.search_count = 0;
}

}  // namespace morvane
