// The tables that follow the game position rather than the node being searched.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "board/position.h"

namespace morvane {

// One plain record, so that a copy of it makes another process evaluate alike.
struct phase_tables {
    by_colour<std::array<std::int8_t, 64>> pawn_advance;        // by square
    by_colour<std::array<std::int16_t, 64>> king_table;         // by square
    by_colour<std::array<std::int16_t, 64>> king_danger_table;  // by that king's danger index

    bool operator==(const phase_tables&) const = default;
};
static_assert(std::is_trivially_copyable_v<phase_tables>);

inline phase_tables phase_data;

// Puts the tables as they are at the start of a game.
void reset_phase_tables();

// Classifies the phase of the game position and fits the tables to it, to where its pawns stand and
// to its side to move. Does not clear the pawn hash.
void recompute_phase_tables(position& p);

}  // namespace morvane
