// Parts of the board and distances on it, as the evaluation sees them.
#pragma once

#include <algorithm>

#include "board/position.h"

namespace morvane {

constexpr bitboard DARK_SQUARES = 0x55aa55aa55aa55aa, LIGHT_SQUARES = ~DARK_SQUARES;

constexpr bitboard squares_coloured_like(int square) {
    return contains(DARK_SQUARES, square) ? DARK_SQUARES : LIGHT_SQUARES;
}

// The files from `first` to `last`, both included; none when `last` is left of `first`.
constexpr bitboard file_range(int first, int last) {
    const unsigned files = 0xffU << first & 0xffU >> (FILE_H - last);
    return file_mask(FILE_A) * files;
}

constexpr bitboard files_left_of(int file) { return file_range(FILE_A, file - 1); }
constexpr bitboard files_right_of(int file) { return file_range(file + 1, FILE_H); }
constexpr bitboard files_left2_of(int file) { return file_range(FILE_A, file - 2); }
constexpr bitboard files_right2_of(int file) { return file_range(file + 2, FILE_H); }

enum wing : int { KING_SIDE, QUEEN_SIDE };

constexpr wing other_wing(wing flank) { return flank == KING_SIDE ? QUEEN_SIDE : KING_SIDE; }
constexpr wing wing_of(int square) { return file_of(square) >= FILE_E ? KING_SIDE : QUEEN_SIDE; }
constexpr bitboard files_of(wing flank) {
    return flank == KING_SIDE ? file_range(FILE_E, FILE_H) : file_range(FILE_A, FILE_D);
}

// Squares named from White's side, as they are for `side`.
constexpr bitboard own_squares(colour side, auto... squares) {
    return relative_board(side, board_of(squares...));
}

template <colour Side>
constexpr bool any_on(bitboard men, auto... squares) {
    return (men & own_squares(Side, squares...)) != 0;
}

template <colour Side>
constexpr bool is_one_of(int square, auto... squares) {
    return contains(own_squares(Side, squares...), square);
}

constexpr bool holds_all(bitboard board, bitboard squares) { return (board & squares) == squares; }

constexpr int apart(int a, int b) { return a > b ? a - b : b - a; }

constexpr int files_apart(int a, int b) { return apart(file_of(a), file_of(b)); }

// In king's moves. A square may lie a rank beyond the edge of the board.
constexpr int king_distance(int a, int b) {
    return std::max(files_apart(a, b), apart(row_of(a), row_of(b)));
}

// How many ranks `a` is ahead of `b` in the direction that the pawns of `side` move.
constexpr int ranks_ahead(colour side, int a, int b) {
    return seen_by(side, row_of(b) - row_of(a));
}

}  // namespace morvane
