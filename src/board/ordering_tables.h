// The squares that each type of man likes to go to, by game phase. They only order quiet moves.
#pragma once

#include "board/position.h"

namespace morvane {

struct ordering_set {
    std::array<bitboard, 2> knight, bishop;  // opening; middlegame and ending
    std::array<bitboard, 3> rook;            // opening, middlegame, ending
    std::array<bitboard, 2> queen;
    bitboard pawn_opening, pawn_king_short, pawn_king_long, pawn_ending;
};

// generate_mid_quiets adapts a few bishop squares, and they stay so until the next restore.
inline by_colour<ordering_set> ordering_tables;

void restore_ordering_tables();

// 0 opening, 1 middlegame, 2 ending.
constexpr int ordering_phase(const position& p) {
    return has_flag(p, Ending) ? 2 : has_flag(p, Middle) ? 1 : 0;
}

inline bitboard& favoured_squares(const position& p, colour side, piece_type type) {
    ordering_set& set = ordering_tables[side];
    const int phase = ordering_phase(p);
    switch (type) {
        case KNIGHT: return set.knight[phase != 0];
        case BISHOP: return set.bishop[phase != 0];
        case ROOK: return set.rook[phase];
        case QUEEN: return set.queen[phase != 0];
        default:
            if (phase != 1) return phase == 0 ? set.pawn_opening : set.pawn_ending;
            return file_of(p.king_sq[side]) >= FILE_E ? set.pawn_king_short : set.pawn_king_long;
    }
}

}  // namespace morvane
