/*
 * Fits the shared phase_data to the game position, so that evaluation can look up pawn advance,
 * king placement and king danger without working them out at each node. One entry point classifies
 * the phase first and then runs the three fitting helpers on the result; the other feeds the same
 * helpers fixed starting values. Each run overwrites the previous fit.
 */
#include "eval/phase_tables.h"

#include "board/game_phase.h"
#include "eval/regions.h"
#include "eval/table_builders.h"

namespace morvane {
namespace {

// clang-format off
constexpr square_values king_end_both_b = {
    -51, -41, -31, -21, -21, -31, -41, -51,
    -41, -31, -15,  -8,  -8, -15, -31, -41,
    -36, -21,   0,   8,   8,   0, -21, -36,
    -31, -13,  12,  21,  21,  12, -13, -31,
    -31, -10,  20,  30,  30,  20, -10, -31,
    -31, -10,  20,  30,  30,  20, -10, -31,
    -41, -21,  -5,   0,   0,  -5, -21, -41,
    -51, -31, -31, -31, -31, -31, -31, -51,
};

// Used when no pawn stands on the e to h files. The king does best on b4, c4, b5 and c5.
constexpr square_values king_end_queenside_b = {
    -30, -20, -20, -30, -41, -51, -71, -91,
    -20,  -3,  -3, -13, -31, -44, -64, -84,
    -10,  13,  13,   3, -20, -37, -58, -78,
      0,  30,  30,  20, -10, -30, -51, -71,
      0,  30,  30,  20, -10, -30, -51, -71,
    -10,  10,  10,   3, -17, -37, -58, -78,
    -20, -10, -10, -13, -24, -44, -64, -84,
    -30, -30, -30, -30, -31, -51, -71, -91,
};
// clang-format on

constexpr square_values king_end_kingside_b =
    per_square([](int square) { return king_end_queenside_b[square ^ FILE_H]; });

constexpr std::array RISING_DANGER = {0,  5,  16,  25,  37,  43,  55,  73,  82,  85,  88, 91,
                                      94, 97, 100, 103, 106, 109, 112, 115, 118, 121, 125};
constexpr auto king_danger_base = padded<64>(padded<56>(RISING_DANGER, 126), 127);

// By file.
constexpr std::array PAWN_CENTRALITY = {0, 3, 6, 9, 9, 6, 3, 0};
constexpr std::array PAWN_STEP = {1, 1, 2, 2, 2, 2, 1, 1};

constexpr int PAWN_STEP_IN_ENDING = 3, FAR_ADVANCED = 10, CENTRE_PAWN_AT_HOME = 16;

// Outside an ending a pawn on e4 gets 9 + 2 * 2 = 13, and on e7 9 + 5 * 2 + 10 = 29; in an ending
// they get 15 and 34.
void fit_pawn_advance(bool ending) {
    for (int square = A7; square <= H2; ++square) {
        const int file = file_of(square), rank = rank_of(square);
        int value = PAWN_CENTRALITY[file];
        value += (rank - RANK_2) * (ending ? PAWN_STEP_IN_ENDING : PAWN_STEP[file]);
        if (rank >= RANK_6) value += FAR_ADVANCED;
        // A pawn on e2 comes to 9 - 16 = -7, so its first move gains far more than the step alone.
        if (square == D2 || square == E2) value -= CENTRE_PAWN_AT_HOME;
        for (const colour side : {WHT, BLK})
            phase_data.pawn_advance[side][relative_square(side, square)] = value;
    }
}

// The kings belong where the pawns are.
void fit_king_tables(bitboard pawns) {
    // Without pawns both wing tests below would succeed and pick the queen-side table, so the last
    // fit is kept instead.
    if (!pawns) return;
    const auto source = from_blacks(!(pawns & files_of(KING_SIDE))    ? king_end_queenside_b
                                    : !(pawns & files_of(QUEEN_SIDE)) ? king_end_kingside_b
                                                                      : king_end_both_b);
    for (const colour side : {WHT, BLK})
        std::ranges::copy(source[side], phase_data.king_table[side].begin());
}

// The danger to the opponent's king counts a tenth more, which makes the engine the attacker.
void fit_danger_tables(colour to_move) {
    for (std::size_t index = 0; index < king_danger_base.size(); ++index) {
        const int base = king_danger_base[index];
        phase_data.king_danger_table[to_move][index] = base;
        // Integer division leaves entries below 10 as they are, while 55 becomes 60 and 127
        // becomes 139, which no longer fits in eight bits.
        phase_data.king_danger_table[other(to_move)][index] = base + base / 10;
    }
}

}  // namespace

void reset_phase_tables() {
    fit_pawn_advance(false);
    // Two full ranks of pawns touch both wings, which selects the table for pawns on both sides.
    fit_king_tables(rank_mask(A2) | rank_mask(A7));
    fit_danger_tables(WHT);
}

void recompute_phase_tables(position& p) {
    // Must come first, because the Ending flag read on the next line is set by it.
    set_game_phase(p);
    fit_pawn_advance(has_flag(p, Ending));
    fit_king_tables(all_pawns(p));
    fit_danger_tables(p.stm);
}

}  // namespace morvane
