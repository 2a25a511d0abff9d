// A table's men, and the two choices in which the families of tables number them differently.
#pragma once

#include <array>
#include <string_view>

#include "board/squares.h"

namespace morvane {

// The men beside one king, in the order of a table's name: strongest first, pawns last.
struct side_men {
    std::array<piece_type, 3> types{};
    int count = 0;
    int pawns = 0;
};

struct table_men {
    side_men a, b;

    constexpr int with_kings() const { return a.count + b.count + 2; }
    constexpr bool has_pawns() const { return a.pawns + b.pawns > 0; }
};

// Any letter that names no piece is a pawn.
constexpr piece_type type_of_name_letter(char letter) {
    switch (letter) {
        case 'n': return KNIGHT;
        case 'b': return BISHOP;
        case 'r': return ROOK;
        case 'q': return QUEEN;
        default: return PAWN;
    }
}

constexpr table_men men_of_table(std::string_view name) {
    table_men men;
    side_men* side = &men.a;
    for (const char letter : name.substr(1)) {
        if (letter == 'k') {
            side = &men.b;
            continue;
        }
        const piece_type type = type_of_name_letter(letter);
        side->types[side->count++] = type;
        side->pawns += type == PAWN;
    }
    return men;
}

// An order of one side's groups of like men. What it does not speak of stays as in the name.
enum class group_order { AS_NAMED, WEAKEST_FIRST, PAWNS_FIRST, SINGLE_FIRST, PAIR_FIRST };

// How the men outside the leading group become digits, one for each group of like men. A digit
// counts only the squares that the men placed before it leave free, and the order of placing need
// not be that of significance. Both are fixed by the files in circulation.
struct index_rule {
    group_order significance = group_order::AS_NAMED;
    group_order placement = group_order::AS_NAMED;
};

// For the tables of three to five men.
constexpr index_rule small_table_rule(const table_men& men) {
    if (men.has_pawns()) return {.placement = group_order::PAWNS_FIRST};
    return {.placement = group_order::SINGLE_FIRST};  // in kbbnk the knight before the bishops
}

}  // namespace morvane
