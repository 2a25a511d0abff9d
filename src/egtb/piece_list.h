// A position as the index functions take it: one list of men for each side.
//
// The tablebase files number the squares from a1 = 0 to h8 = 63, unlike the rest of the engine.
#pragma once

#include <array>
#include <cstdint>

#include "board/squares.h"

namespace morvane {

// From the engine's numbering to that of the tables, and back.
constexpr int table_square(int square) { return square ^ 56; }

constexpr int EGTB_NO_EN_PASSANT = 64;

// The table square in the high half; in the low half the negated type, pawn 1 to king 6.
using egtb_piece_word = std::uint32_t;

constexpr egtb_piece_word EGTB_MAN_TAKEN = 0;
constexpr egtb_piece_word EGTB_LIST_END = 0xffffffff;

constexpr egtb_piece_word piece_word(piece_type type, int square) {
    return static_cast<egtb_piece_word>(square) << 16 | static_cast<std::uint16_t>(-(type + 1));
}

constexpr int word_square(egtb_piece_word word) { return static_cast<std::int16_t>(word >> 16); }

// The king, then the other men in any order, then EGTB_LIST_END.
using egtb_piece_list = std::array<egtb_piece_word, 8>;

constexpr int take_king_square(egtb_piece_list& list) {
    const int square = word_square(list[0]);
    list[0] = EGTB_MAN_TAKEN;
    return square;
}

// Takes the first such man that is left, never the king. A missing man is said to stand on a1.
constexpr int take_piece_square(egtb_piece_list& list, piece_type type) {
    for (std::size_t i = 1; i < list.size() && list[i] != EGTB_LIST_END; ++i) {
        const egtb_piece_word word = list[i];
        if ((word & 0xffff) != piece_word(type, 0)) continue;
        list[i] = EGTB_MAN_TAKEN;
        return word_square(word);
    }
    return 0;
}

// The place of a legal position in one file of a table. `a` holds the men of the side that the
// table names first and `b` the others; all of them are taken. `invert` says that `a` is Black.
// `ep` is the table square on which a pawn can be captured en passant, or EGTB_NO_EN_PASSANT.
// An illegal position may give any number, also one beyond the end of the file.
// init_enumerations must have run.
using egtb_index_function = std::uint64_t (*)(egtb_piece_list& a, egtb_piece_list& b, int ep,
                                              bool invert);

}  // namespace morvane
