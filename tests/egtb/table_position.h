// Positions in the terms of the tables, with a test of legality that shares nothing with the index
// functions. Squares are table squares; the pawns of side A move up the board.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>

#include "egtb/catalogue.h"
#include "support/solved_tables.h"

namespace morvane {

struct table_man {
    int side;  // 0 for A
    piece_type type;
    int square;
};

struct table_position {
    // The men of the table, all on a1: the two kings, then the others in the order of the name.
    table_position(const egtb_desc& table, int side_to_move);

    std::span<table_man> men() { return std::span(all_men).first(count); }
    std::span<const table_man> men() const { return std::span(all_men).first(count); }
    int& king(int of_side) { return all_men[of_side].square; }
    bool has_pawns() const;

    // Also asks that `ep`, if set, lies behind a pawn that can be captured there.
    bool is_legal() const;
    std::uint64_t index(bool invert = false) const;

    table_position mapped(int (*image)(int)) const;

    const egtb_desc* desc;
    int side;
    int ep = EGTB_NO_EN_PASSANT;
    std::array<table_man, 6> all_men{};
    std::size_t count = 2;
};

std::ostream& operator<<(std::ostream& out, const table_position& position);

// "e4"
constexpr int square_named(std::string_view name) { return 8 * (name[1] - '1') + name[0] - 'a'; }

}  // namespace morvane
