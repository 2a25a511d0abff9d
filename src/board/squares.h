// Colours, piece types, squares and boards of squares.
//
// Square 0 is a8 and square 63 is h1, so a board written out eight to a row looks like a diagram,
// and White's pawns move towards lower numbers.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

namespace morvane {

enum colour : std::uint32_t { WHT, BLK };

constexpr colour other(colour side) { return static_cast<colour>(side ^ 1); }

// Turns a score from White's side into one from `side`'s, and back.
constexpr int seen_by(colour side, int score) { return side == WHT ? score : -score; }

enum piece_type : std::int32_t { NO_PIECE = -1, PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING };

constexpr std::array<piece_type, 6> PIECE_TYPES = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING};

constexpr bool is_slider(piece_type type) { return type >= BISHOP && type <= QUEEN; }

// The engine's units: a pawn is 200.
inline constexpr std::array<int, 6> piece_value = {200, 600, 600, 900, 1800, 30000};
constexpr int promotion_gain = piece_value[QUEEN] - piece_value[PAWN];

// clang-format off
enum : int {
    A8, B8, C8, D8, E8, F8, G8, H8,
    A7, B7, C7, D7, E7, F7, G7, H7,
    A6, B6, C6, D6, E6, F6, G6, H6,
    A5, B5, C5, D5, E5, F5, G5, H5,
    A4, B4, C4, D4, E4, F4, G4, H4,
    A3, B3, C3, D3, E3, F3, G3, H3,
    A2, B2, C2, D2, E2, F2, G2, H2,
    A1, B1, C1, D1, E1, F1, G1, H1,
};
// clang-format on

enum : int { FILE_A, FILE_B, FILE_C, FILE_D, FILE_E, FILE_F, FILE_G, FILE_H };
enum : int { RANK_1, RANK_2, RANK_3, RANK_4, RANK_5, RANK_6, RANK_7, RANK_8 };

constexpr int file_of(int square) { return square & 7; }
constexpr int row_of(int square) { return square >> 3; }  // 0 is the eighth rank
constexpr int rank_of(int square) { return 7 - row_of(square); }
constexpr int square_at(int file, int rank) { return 8 * (7 - rank) + file; }

// The square that is to `side` what `square` is to White.
constexpr int relative_square(colour side, int square) {
    return side == WHT ? square : square ^ 56;
}

constexpr int relative_rank(colour side, int square) {
    return rank_of(relative_square(side, square));
}

// What a single push adds to a pawn's square.
constexpr int forward(colour side) { return side == WHT ? -8 : 8; }

// Bit s stands for square s.
using bitboard = std::uint64_t;

constexpr bitboard set_mask(int square) { return bitboard{1} << square; }
constexpr bitboard clear_mask(int square) { return ~set_mask(square); }
constexpr bool contains(bitboard board, int square) { return (board >> square & 1) != 0; }

template <class... Squares>
constexpr bitboard board_of(Squares... squares) {
    return (set_mask(squares) | ...);
}

// A board from its 64 characters, a8 first, in which '.' is a square left out.
consteval bitboard diagram(std::string_view squares) {
    bitboard board = 0;
    for (int square = 0; square < 64; ++square)
        if (squares[square] != '.') board |= set_mask(square);
    return board;
}

// The whole file or rank of a square. A file's number is its square on the eighth rank.
constexpr bitboard file_mask(int square) { return bitboard{0x0101010101010101} << file_of(square); }
constexpr bitboard rank_mask(int square) { return bitboard{0xff} << 8 * row_of(square); }

// The squares that are to `side` what `board` is to White.
constexpr bitboard relative_board(colour side, bitboard board) {
    return side == WHT ? board : __builtin_bswap64(board);
}

constexpr bitboard relative_rank_mask(colour side, int rank) {
    return rank_mask(relative_square(side, square_at(FILE_A, rank)));
}

// Every square of the board moved by `step`; nothing stops a square from changing sides.
constexpr bitboard shifted(bitboard board, int step) {
    return step < 0 ? board >> -step : board << step;
}

constexpr int count_bits(bitboard board) { return std::popcount(board); }
constexpr bool several(bitboard board) { return (board & (board - 1)) != 0; }

// The scans need a board that is not empty.
constexpr int lowest_bit(bitboard board) { return __builtin_ctzll(board); }
constexpr int highest_bit(bitboard board) { return 63 ^ __builtin_clzll(board); }

constexpr int pop_lowest_bit(bitboard& board) {
    const int square = lowest_bit(board);
    board &= board - 1;
    return square;
}

constexpr int pop_highest_bit(bitboard& board) {
    const int square = highest_bit(board);
    board ^= set_mask(square);
    return square;
}

enum scan_order : bool { LOWEST_FIRST, HIGHEST_FIRST };

template <scan_order Order>
struct square_range {
    bitboard left;

    constexpr square_range begin() const { return *this; }
    constexpr square_range end() const { return {0}; }
    constexpr bool operator==(const square_range&) const = default;
    constexpr int operator*() const {
        return Order == LOWEST_FIRST ? lowest_bit(left) : highest_bit(left);
    }
    constexpr void operator++() {
        Order == LOWEST_FIRST ? pop_lowest_bit(left) : pop_highest_bit(left);
    }
};

// for (int square : squares_of(board))
template <scan_order Order = LOWEST_FIRST>
constexpr square_range<Order> squares_of(bitboard board) {
    return {board};
}

// A constant table with one entry for each square.
template <class Rule>
constexpr auto per_square(Rule rule) {
    std::array<decltype(rule(0)), 64> table{};
    for (int square = 0; square < 64; ++square) table[square] = rule(square);
    return table;
}

}  // namespace morvane
