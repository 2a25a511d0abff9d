// Solves endings of up to four men by retrograde analysis, so that tests have true tables to read.
// It shares nothing with the tablebase code, and with the engine only the board's geometry.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "board/squares.h"

namespace morvane {

struct placed_man {
    colour side;
    piece_type type;
    int square;
};

// A few men, both kings among them, in any order.
struct ending {
    static constexpr int MOST_MEN = 6;

    std::array<placed_man, MOST_MEN> places{};
    int count = 0;
    colour stm = WHT;
    std::optional<int> passed_square;  // by the double push just made

    std::span<placed_man> men() { return std::span(places).first(count); }
    std::span<const placed_man> men() const { return std::span(places).first(count); }
};

constexpr int MOST_SOLVED_MEN = 4;

// The entries of a table.
constexpr int DRAW_ENTRY = 0, ILLEGAL_ENTRY = 127;
constexpr int mate_in(int moves) { return 127 - moves; }
constexpr int mated_after(int own_moves) { return own_moves - 126; }

// The men must stand on different squares, and no pawn on a back rank. The first call for some
// material solves it, and all that it can turn into.
int solved_entry(const ending& e);

}  // namespace morvane
