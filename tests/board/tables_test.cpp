/*
 * Pins the contents of precomputed tables: random keys, relations between squares, and the history
 * scores that update_history writes. The history test works on the global iteration_depth and
 * `pos`, which it sets itself, while the key test relies on the state that key generation left in
 * the random generator.
 */
#include <gtest/gtest.h>

#include "board/geometry.h"
#include "board/history.h"
#include "board/random_keys.h"
#include "support/positions.h"

namespace morvane {
namespace {

// Every book that exists depends on these.
TEST(RandomKeys, ComeFromTheFixedSeed) {
    EXPECT_EQ(random_keys[0], 0x4890d6a4039b11bf);
    EXPECT_EQ(random_keys[1], 0xa7e3a10437539b8a);
    EXPECT_EQ(random_keys[767], 0x9475361b15b45cd5);
    // Squares run from a8 = 0 to h1 = 63 and the king is piece 5, so this is key 5 * 64 + 63 =
    // 383. hk2 takes the upper half of a key, phk the lower.
    EXPECT_EQ(hk2_of(BLK, KING, H1), random_keys[383] >> 32);
    EXPECT_EQ(phk_of(BLK, A8), random_keys[32] & UINT32_MAX);
    // Holds only while nothing else has drawn from the generator since the keys were made.
    EXPECT_EQ(next_random(), 0x9550b69b);  // the draw after the last key
}

TEST(Geometry, RelatesPairsOfSquares) {
    // A segment includes both of its ends, whereas beyond_mask leaves out the second square and
    // starts behind it.
    EXPECT_EQ(segment_mask[E1][E8], file_mask(FILE_E));
    EXPECT_EQ(beyond_mask[E1][E4], board_of(E5, E6, E7, E8));
    EXPECT_EQ(beyond_mask[F3][G2], board_of(H1));
    EXPECT_EQ(direction_table[A1][B3], KNIGHT_JUMP);
    EXPECT_EQ(line_mask[A1][B3], board_of(A1, B3));
    EXPECT_EQ(reach_table[KNIGHT][B1][E2][WHT], 0);  // two jumps
    EXPECT_EQ(reach_table[KNIGHT][B1][D1][WHT], 1);  // two jumps, but on one rank
    EXPECT_EQ(reach_table[KNIGHT][B1][C3][WHT], 1);
    EXPECT_EQ(reach_table[PAWN][E4][D5][WHT], 0);
    EXPECT_EQ(reach_table[PAWN][E4][D5][BLK], 1);
    EXPECT_EQ(reach_table[KING][E4][D5][WHT], 1);
}

TEST(History, CreditsBothHalvesByHeight) {
    const move_word move = compose_move(WHT, kind::knight, G1, F3);
    const struct {
        int ply, shift;
        move_word marks;
        std::uint32_t near_root, deep;
    } cases[] = {
        {3, 0, 0, 1458, 35},         {3, 1, MOVE_DOUBTFUL, 728, 17},
        {8, 0, 0, 31, 128},          {13, 0, 0, 0, 0},
        {3, 0, MOVE_SAFE, 0, 0},     {3, 0, MOVE_LOSING, 0, 0},
        {3, 0, MOVE_TACTICAL, 0, 0},
    };
    iteration_depth = 10;
    for (const auto& [ply, shift, marks, near_root, deep] : cases) {
        // Scores add up, so each case starts from an empty table. At ply 13, beyond the iteration
        // depth of 10, nothing is credited, and a shift of 1 roughly halves both scores.
        clear_history();
        set_up(START_FEN).crntply = ply;
        update_history(move | marks, shift, pos);
        EXPECT_EQ(history[WHT][0][squares_index(move)], near_root) << ply;
        EXPECT_EQ(history[WHT][1][squares_index(move)], deep) << ply;
    }
}

}  // namespace
}  // namespace morvane
