#include "board/exchange.h"

#include <gtest/gtest.h>

#include "support/positions.h"

namespace morvane {
namespace {

TEST(Exchange, PlaysOutTheCapturesOnOneSquare) {
    const struct {
        const char *fen, *move;
        int value;
    } cases[] = {
        {"7k/8/2p5/3p4/8/8/3Q4/K7 w", "d2d5", -1600},
        {"7k/8/8/3r4/8/2N5/8/K7 w", "c3d5", 900},
        {"7k/8/2p5/3n4/8/5B2/3R4/K7 w", "d2d5", -100},
        {"3r3k/3p4/8/8/8/8/3R4/K2R4 w", "d2d7", 200},  // the second rook joins from behind
        {"k2r4/3r4/8/8/8/8/3P4/3R3K b", "d7d2", -200},
        {"8/3pk3/8/8/8/8/3R4/K7 w", "d2d7", -700},
        {"8/3pk3/8/8/8/8/3R4/K2R4 w", "d2d7", 200},  // the king cannot take a defended man
        {"7k/1P6/8/8/8/8/8/K7 w", "b7b8n", 1600},    // every promotion counts as a queen's
        {"k7/8/8/8/8/8/1p6/7K b", "b2b1q", -1600},
        {"7k/8/8/3pP3/8/8/8/K7 w - d6", "e5d6", 0},
        {"4r2k/8/8/8/4R3/8/8/4K3 w", "e4e2", -3600},  // towards the king counts as leaving the pin
        {"4r2k/8/8/8/4R3/8/8/4K3 w", "e4e8", 900},
        {"4r2k/8/2p5/3p4/8/4N3/3R4/4K3 w", "d2d5", -700},  // the pinned knight cannot take back
    };
    for (const auto& [fen, move, value] : cases)
        EXPECT_EQ(evaluate_exchange(move_named(set_up(fen), move), pos), value) << fen;
}

}  // namespace
}  // namespace morvane
