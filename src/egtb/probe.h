// Asking the tablebases about a position. The probes belong to the thread that searches.
#pragma once

#include <optional>

#include "board/position.h"
#include "egtb/piece_list.h"

namespace morvane {

// Both are set at start-up.
inline bool egtb_enabled = false;
inline int egtb_max_men = 0;  // of the largest table, kings included

// 0 is a draw and +n a mate in n moves by the side to move. -n is a loss in which that side's n-th
// turn finds it mated, so -1 means that it is mated already.
using egtb_result = int;

// A position in the terms of the table that covers it.
struct egtb_probe_state {
    int table, side;
    bool invert;  // the table's side A is Black
    egtb_piece_list list_a, list_b;
    int ep_square;
};

// The first half of a probe, which reads no file: nothing unless a file of the right table and side
// is registered. The position must be legal. Castling rights and the fifty-move count are ignored.
std::optional<egtb_probe_state> probe_egtb_position(const position& p);

// The second half. Nothing when the value is not stored or cannot be read.
std::optional<egtb_result> read_egtb_result(egtb_probe_state state);

// A whole probe of these kings and pawns alone, without en passant. Nothing while tablebases are
// off, and whenever they have no answer.
std::optional<egtb_result> probe_egtb_for_eval(colour to_move, bitboard white_king,
                                               bitboard black_king, bitboard white_pawns,
                                               bitboard black_pawns);

}  // namespace morvane
