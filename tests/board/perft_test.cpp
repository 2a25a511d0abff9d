/*
 * Counts the leaf positions below nine test positions and compares them with fixed totals, which
 * exercises move generation together with making and undoing moves.
 */
#include "bench/perft.h"

#include <gtest/gtest.h>

#include "support/positions.h"

namespace morvane {
namespace {

TEST(Perft, MatchesTheKnownCounts) {
    const struct {
        std::string_view fen;
        int depth;
        std::uint64_t leaves;
    } cases[] = {
        {START_FEN, 4, 197281},
        {BUSY_FEN, 3, 97862},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w", 5, 674624},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 4, 422333},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 4, 314346},
        {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b", 4, 182838},
        {MOST_MOVES_FEN, 1, 218},
        {"2r4K/1P6/8/8/8/8/8/k7 w", 1, 6},  // all four promotions answer the check
    };
    // In the last row the king on h8 can step to g7 or h7, and b7xc8 has four promotions, which
    // makes 6.
    for (const auto& [fen, depth, leaves] : cases)
        EXPECT_EQ(perft(set_up(fen), depth), leaves) << fen;
}

}  // namespace
}  // namespace morvane
