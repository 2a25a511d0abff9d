// What each man attacks, and how two squares lie to each other. The small tables are constants;
// init_tables builds the large ones.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "board/position.h"

namespace morvane {

// Builds the tables of this header, the random keys and the ordering tables. Call it first.
void init_tables();

// Leapers.

struct board_step {
    int files, ranks;
};

template <std::size_t Count>
constexpr auto leaper_table(const board_step (&steps)[Count]) {
    return per_square([&](int square) {
        bitboard targets = 0;
        for (const board_step step : steps) {
            const int file = file_of(square) + step.files, rank = rank_of(square) + step.ranks;
            if (file >= FILE_A && file <= FILE_H && rank >= RANK_1 && rank <= RANK_8)
                targets |= set_mask(square_at(file, rank));
        }
        return targets;
    });
}

inline constexpr auto king_attacks =
    leaper_table({{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}});
inline constexpr auto knight_attacks =
    leaper_table({{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}});

// [colour][square]. Also the squares from which the other colour's pawns attack that square.
inline constexpr std::array pawn_attacks = {leaper_table({{-1, 1}, {1, 1}}),
                                            leaper_table({{-1, -1}, {1, -1}})};

// The same as [square][colour], but empty on the first rank of the colour, where no pawn stands.
inline constexpr auto pawn_attack_pairs = per_square([](int square) {
    return by_colour<bitboard>{rank_of(square) == RANK_1 ? 0 : pawn_attacks[WHT][square],
                               rank_of(square) == RANK_8 ? 0 : pawn_attacks[BLK][square]};
});

// Lines.

template <class Test>
constexpr bitboard squares_where(Test test) {
    bitboard board = 0;
    for (int square = 0; square < 64; ++square)
        if (test(square)) board |= set_mask(square);
    return board;
}

// The whole diagonal through a square.
inline constexpr auto diag_a1h8_mask = per_square([](int a) {
    return squares_where([a](int b) { return row_of(a) + file_of(a) == row_of(b) + file_of(b); });
});
inline constexpr auto diag_a8h1_mask = per_square([](int a) {
    return squares_where([a](int b) { return row_of(a) - file_of(a) == row_of(b) - file_of(b); });
});

// Both diagonals through a square, and its rank and file.
inline constexpr auto diagonal_lines =
    per_square([](int square) { return diag_a1h8_mask[square] | diag_a8h1_mask[square]; });
inline constexpr auto straight_lines =
    per_square([](int square) { return rank_mask(square) | file_mask(square); });

enum direction : std::uint8_t {
    UNRELATED = 1,  // also a square and itself
    ALONG_RANK = 2,
    ALONG_FILE = 4,
    ALONG_A8H1 = 8,
    ALONG_A1H8 = 16,
    KNIGHT_JUMP = 32,
};

constexpr bool is_straight(direction line) { return (line & (ALONG_RANK | ALONG_FILE)) != 0; }
constexpr bool is_diagonal(direction line) { return (line & (ALONG_A8H1 | ALONG_A1H8)) != 0; }

template <class T>
using by_square_pair = std::array<std::array<T, 64>, 64>;

// The masks are empty for unrelated squares; for a knight's jump the first two hold both squares.
inline by_square_pair<direction> direction_table;
inline by_square_pair<bitboard> line_mask;     // the whole line through a and b
inline by_square_pair<bitboard> segment_mask;  // from a to b, both included
inline by_square_pair<bitboard> beyond_mask;   // behind b as seen from a

// [type][from][to][colour]: 0 when such a man bears on `to` on an empty board. A knight is special:
// 0 means that it needs two jumps and shares no line with `to`. A king never gets 0.
inline std::array<by_square_pair<by_colour<std::uint8_t>>, 7> reach_table;

// Sliders. In the three rotated copies of the occupancy every file or diagonal is a run of bits, so
// the attacks along a line are one shift, one mask and one look-up.

constexpr int rank_shift(int square) { return 8 * row_of(square); }

// A square's bit in brd90l, brd45r and brd45l.
constexpr int rot90_map(int square) { return 56 - 8 * file_of(square) + row_of(square); }
constexpr int rot45r_map(int square) {
    return 8 * ((row_of(square) + file_of(square) + 1) & 7) + file_of(square);
}
constexpr int rot45l_map(int square) {
    return 8 * ((row_of(square) - file_of(square)) & 7) + file_of(square);
}

constexpr bitboard rotate_board(bitboard board, int (*map)(int)) {
    bitboard rotated = 0;
    for (const int square : squares_of(board)) rotated |= set_mask(map(square));
    return rotated;
}

constexpr bitboard rotate_board_90l(bitboard board) { return rotate_board(board, rot90_map); }
constexpr bitboard rotate_board_45r(bitboard board) { return rotate_board(board, rot45r_map); }
constexpr bitboard rotate_board_45l(bitboard board) { return rotate_board(board, rot45l_map); }

// A slider's attacks along one kind of line, the first man in each direction included.
struct line_table {
    // A line's two end squares hide nothing, so six bits from its second square on tell all.
    static constexpr int PATTERNS = 64;

    std::array<std::uint8_t, 64> shifts;
    std::array<std::array<bitboard, PATTERNS>, 64> attacks;

    bitboard look_up(int square, bitboard rotated) const {
        return attacks[square][(rotated >> shifts[square]) % PATTERNS];
    }
};

alignas(64) inline line_table rank_attacks, file_attacks, diag_a1h8_attacks, diag_a8h1_attacks;

inline bitboard attacks_on_rank(const position& p, int square) {
    return rank_attacks.look_up(square, p.brd);
}

inline bitboard attacks_on_file(const position& p, int square) {
    return file_attacks.look_up(square, p.brd90l);
}

inline bitboard attacks_on_a1h8(const position& p, int square) {
    return diag_a1h8_attacks.look_up(square, p.brd45r);
}

inline bitboard attacks_on_a8h1(const position& p, int square) {
    return diag_a8h1_attacks.look_up(square, p.brd45l);
}

inline bitboard straight_attacks(const position& p, int square) {
    return attacks_on_rank(p, square) | attacks_on_file(p, square);
}

inline bitboard diagonal_attacks(const position& p, int square) {
    return attacks_on_a1h8(p, square) | attacks_on_a8h1(p, square);
}

// A slider's attacks both ways along one line; none when `line` is not a line.
inline bitboard attacks_along(const position& p, direction line, int square) {
    switch (line) {
        case ALONG_RANK: return attacks_on_rank(p, square);
        case ALONG_FILE: return attacks_on_file(p, square);
        case ALONG_A8H1: return attacks_on_a8h1(p, square);
        case ALONG_A1H8: return attacks_on_a1h8(p, square);
        default: return 0;
    }
}

// The same for a line that is known to be one, by look-up rather than by branches.
inline bitboard attacks_along_a_line(const position& p, direction line, int square) {
    static constexpr std::array tables = {&rank_attacks, &file_attacks, &diag_a8h1_attacks,
                                          &diag_a1h8_attacks};
    static constexpr std::array boards = {&position::brd, &position::brd90l, &position::brd45l,
                                          &position::brd45r};
    static_assert(ALONG_RANK == 2 && ALONG_FILE == 4 && ALONG_A8H1 == 8 && ALONG_A1H8 == 16);
    const int index = std::countr_zero(unsigned{line}) - 1;
    return tables[index]->look_up(square, p.*boards[index]);
}

// The men of `side` that move along such a line.
constexpr bitboard sliders_along(const position& p, colour side, direction line) {
    return is_diagonal(line) ? diagonal_sliders(p, side) : straight_sliders(p, side);
}

// What such a man would attack from the square, with the board as it is.
[[gnu::always_inline]] inline bitboard attacks_from(const position& p, colour side, piece_type type,
                                                    int square) {
    switch (type) {
        case PAWN: return pawn_attacks[side][square];
        case KNIGHT: return knight_attacks[square];
        case BISHOP: return diagonal_attacks(p, square);
        case ROOK: return straight_attacks(p, square);
        case QUEEN: return diagonal_attacks(p, square) | straight_attacks(p, square);
        default: return king_attacks[square];
    }
}

}  // namespace morvane
