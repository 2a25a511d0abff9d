// Development, castling, and the safety and placement of the kings.

#include <gtest/gtest.h>

#include "board/make_move.h"
#include "eval/development.h"
#include "eval/fixtures.h"
#include "eval/king_safety.h"

namespace morvane {
namespace {

// Each half already counts from White's side, so Black's charges come back positive and a plain
// sum is the term that expect_scores can negate for the mirror.
int development(position& p) {
    return evaluate_white_development(p) + evaluate_black_development(p);
}

TEST(Development, IsUrgedOnASideThatHasNotCastled) {
    // The rows without castling rights match 6 for each knight or bishop still on its first
    // square: two give -12, three give -18. The last two rows share one board, with the pawn on
    // g3. Holding only the king-side right there costs 37 more than holding only the queen-side
    // one.
    expect_scores(development, {
                                   {"4k3/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ -", -24},
                                   {"4k3/8/8/8/3P4/2N5/PPP1PPPP/R1BQKBNR w KQ -", -24 - 6},
                                   {"4k3/8/8/8/8/3BB3/PPPPPPPP/RN1QK1NR w", -12},
                                   {"4k3/8/8/8/7Q/8/PPPPPPPP/RNB1KB1R w", -3 * 6},
                                   {"4k3/pppppppp/8/8/8/6P1/PPPPPP1P/R3K2R w K -", -24 - 37},
                                   {"4k3/pppppppp/8/8/8/6P1/PPPPPP1P/R3K2R w Q -", -24},
                               });
}

TEST(Development, ChargesForCastlingGivenUpSinceTheRoot) {
    const auto after_king_move = [](position& p) {
        // The mirror has Black to move, so the same king step is then e8f8.
        make_move(move_named(p, p.stm == WHT ? "e1f1" : "e8f8"), p);
        return development(p);
    };
    expect_scores(after_king_move, {
                                       {"3qk3/8/8/8/8/8/P6P/R3K2R w KQ -", -24 - 18},
                                       {"4k3/8/8/8/8/8/P6P/R3K2R w KQ -", -24 - 6},
                                   });
    // pos still holds the last mirror, in which Black has just moved his king, scored 24 + 6. Only
    // the root's side changes here, and the extra charge falls from 6 to 2.
    pos.rootstm = other(pos.rootstm);
    EXPECT_EQ(development(pos), 24 + 2);
}

TEST(KingSafety, FindsTheDangerIndex) {
    // The score of the call is dropped, because the index is read from king_danger, which the call
    // fills. seen_by makes it negative when Black is to move, as the mirror's expected value
    // demands.
    const auto danger_to_mover = [](position& p) {
        evaluate_king_safety(p);
        return seen_by(p.stm, p.king_danger[p.stm]);
    };
    // The sums use integer division, so 3 + 4 / 3 + 6 is 10. That board gives 11 with only the
    // king-side right and 9 with only the queen-side one. Taking off Black's queen halves the 10
    // to 5. A third value marks a row where the colours differ, here 4 against -5.
    expect_scores(danger_to_mover,
                  {
                      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1RK1 w", 0},
                      {"rn1qkbnr/pppppppp/8/8/8/5bP1/PPPPPP1P/RNBQ1RK1 w", 2 + 3},
                      {"rnbqkbnr/pp3ppp/8/8/8/8/PP3PPP/RNBK1BNR w", 3 + 8 + 8},
                      {"rnbqkbnr/ppp2ppp/8/8/8/6P1/PPP2P1P/RNBQKBNR w KQ -", 3 + 4 / 3 + 6},
                      {"rnbqkbnr/ppp2ppp/8/8/8/6P1/PPP2P1P/RNBQKBNR w K -", 3 + 2 + 6},
                      {"rnbqkbnr/ppp2ppp/8/8/8/6P1/PPP2P1P/RNBQKBNR w Q -", 3 + 6},
                      // With fewer attackers.
                      {"rnb1kbnr/ppp2ppp/8/8/8/6P1/PPP2P1P/RNBQKBNR w KQ -", 10 / 2},
                      {"r1b1k1nr/ppp2ppp/8/8/8/6P1/PPP2P1P/R1B1K1NR w KQ -", 9 / 2, -10 / 2},
                      {"2bqk2r/ppp2ppp/8/8/8/6P1/PPP2P1P/2BQK2R w", 10 * 3 / 4},
                      {"3qk3/ppp2ppp/8/8/8/6P1/PPP2P1P/3QK3 w", 11 - 3},
                  });
}

TEST(KingSafety, TurnsDangerAndPlacementIntoAScore) {
    // White's part is -10 - 16 = -26 and Black's is -5 - 60 = -65, which leaves 39 for White.
    expect_scores(evaluate_king_safety,
                  {{"3qk3/ppp2ppp/8/8/8/6P1/PPP2P1P/3Q2K1 w", (-41 / 4 - 16) - (-21 / 4 - 60)}});

    // Kings in the corner are recorded one file further in, h1 as G1 and a8 as B8.
    position& p = game_position("k7/pp6/8/8/8/8/6PP/7K w");
    evaluate_king_safety(p);
    EXPECT_EQ(p.eval_king_sq, (by_colour<int>{G1, B8}));
}

TEST(KingPlacement, MindsTheBackRankAndInTheEndingTheCentre) {
    const auto in_middlegame = [](position& p) {
        force_phase(p, Middle);
        return evaluate_king_placement(p);
    };
    expect_scores(in_middlegame, {
                                     {"4k3/8/8/8/8/8/5PPP/6K1 w", -2},
                                     {"4k3/8/8/8/8/8/7R/7K w", -40},
                                     {"4k3/8/8/8/8/8/8/R1K5 w", -40},
                                     {"4k3/8/8/8/8/8/8/R2K4 w", 0},
                                 });
    // No phase is forced here. The last two rows are the same position reflected from wing to
    // wing, so both must give 121.
    expect_scores(evaluate_king_placement, {
                                               {"4k3/8/4K3/8/8/8/P6P/8 w", 30 + 21},
                                               {"7k/8/8/1K6/8/8/P7/8 w", 30 + 91},
                                               {"k7/8/8/6K1/8/8/7P/8 w", 30 + 91},
                                           });

    // Placement is run only for what it adds to king_danger. With castling still allowed, f4 or h3
    // alone adds 1, while a4 and h3 together add nothing.
    const auto extra_danger = [&](position& p) {
        in_middlegame(p);
        return seen_by(p.stm, p.king_danger[p.stm]);
    };
    expect_scores(extra_danger, {
                                    {"4k3/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQ -", 0},
                                    {"4k3/pppppppp/8/8/5P2/8/PPPPP1PP/R3K2R w KQ -", 1},
                                    {"4k3/pppppppp/8/8/5P2/8/PPPPP1PP/R3K2R w", 0},
                                    {"4k3/pppppppp/8/8/8/7P/PPPPPPP1/R3K2R w KQ -", 1},
                                    {"4k3/pppppppp/8/8/P7/7P/1PPPPPP1/R3K2R w KQ -", 0},
                                });
}

}  // namespace
}  // namespace morvane
