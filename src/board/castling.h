// The two castlings, described once for White.
#pragma once

#include "board/position.h"

namespace morvane {

struct castling {
    int move_kind;
    int king_to, rook_from, rook_to;
    bitboard between;  // must be empty
    std::uint32_t rook_flag, castled_flag;
};

constexpr int KING_HOME = E1;
constexpr castling SHORT_CASTLING = {kind::castle_short, G1, H1, F1, board_of(F1, G1), Wh1, OO_Wht};
constexpr castling LONG_CASTLING = {kind::castle_long,    C1,  A1,     D1,
                                    board_of(B1, C1, D1), Wa1, OOO_Wht};

constexpr const castling& castling_of(int move_kind) {
    return move_kind == kind::castle_short ? SHORT_CASTLING : LONG_CASTLING;
}

// The squares the king crosses and lands on.
constexpr bitboard king_path(colour side, const castling& way) {
    return relative_board(side, board_of(way.rook_to, way.king_to));
}

constexpr bool has_castling_right(const position& p, colour side, const castling& way) {
    return !has_flag(p, flag_for(side, Ke1 | OO_Wht | OOO_Wht | way.rook_flag)) &&
           contains(p.brdW[side], relative_square(side, way.rook_from));
}

// Everything that castling needs, except that the king and its path are not attacked.
constexpr bool castling_is_open(const position& p, colour side, const castling& way) {
    return has_castling_right(p, side, way) && !(p.brd & relative_board(side, way.between));
}

}  // namespace morvane
