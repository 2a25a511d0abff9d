// How the terms are put together, and the tables that follow the game.

#include "eval/evaluate.h"

#include <gtest/gtest.h>

#include "eval/fixtures.h"
#include "eval/king_safety.h"
#include "eval/material.h"
#include "eval/passed_pawns.h"
#include "eval/phase_tables.h"
#include "eval/pieces.h"

namespace morvane {
namespace {

constexpr std::string_view QUEEN_UP = "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Turns the score from the side to move's view to White's, so that expected values don't depend on
// whose turn it is.
int whites_score(position& p) { return seen_by(p.stm, full_score(p)); }

// For an ending in which neither side owes any development.
int sum_of_terms(position& p) {
    // The terms count from White's side and are not yet doubled. The pawn score is read, not
    // computed, so the position must come from game_position, which fills it.
    return evaluate_material(p) + p.pawn_info.score + evaluate_passers_and_candidates(p) +
           evaluate_king_placement(p) + evaluate_pieces(p);
}

// In the last case 50 * 95 / 100 truncates to 47, the terms add up to 370 and the score is 740.
// The bare 8 is a recogniser's score, which is not doubled.
TEST(Evaluate, DoublesTheTermsButNotARecognisersScore) {
    expect_scores(whites_score,
                  {
                      {START_FEN, 2 * (-14 + 27 - 25)},
                      {"4k3/8/4K3/8/8/8/8/R7 w", 2 * (450 + 105)},
                      {"4k3/8/8/8/8/8/8/1N2K3 b", 0},
                      {"3k4/8/8/8/8/P7/8/4K3 w", 8},
                      {"k7/4p3/8/8/3NK3/8/8/8 w", 0},
                      // The pawn, its structure and advance, the passer, and the kings.
                      {"k7/8/4P3/4K3/8/8/8/8 w", 2 * (100 + 81 + 31 + 50 * 95 / 100 + 20 + 91)},
                  });
}

// Halving undoes the doubling, so what remains after the plain sum is the weight of the pattern. A
// second bishop shut in on the other wing leaves it at -175.
TEST(Evaluate, AddsThePatternsThatSpanSeveralTerms) {
    expect_scores([](position& p) { return whites_score(p) / 2 - sum_of_terms(p); },
                  {
                      {"4k3/B7/1p6/8/8/8/6P1/4K3 w", -175},
                      {"4k3/B6B/1p4p1/8/8/8/6P1/4K3 w", -175},
                      {"r3k3/8/8/4P3/8/5P2/1p6/1R4K1 w", -66},
                  });
}

// The last case has both bishops on dark squares, so nothing is scaled.
TEST(Evaluate, ScalesDownBishopsOfOppositeColours) {
    const struct {
        std::string_view fen;
        int first_percent, second_percent = 100;
    } cases[] = {
        {"2b1k3/7p/8/8/8/8/6PP/2B1K3 w", 50},
        {"r1b1k3/7p/8/8/8/8/6PP/R1B1K3 w", 80},
        {"r1b1k3/2n4p/8/8/8/8/2N3PP/R1B1K3 w", 90},
        {"2b1k3/7p/8/8/8/8/P5PP/2B1K3 w", 70, 90},
        {"r1b1k3/7p/8/8/8/8/P5PP/R1B1K3 w", 90},
        {"2b1k3/3p3p/8/8/8/8/P5PP/2B1K3 w", 70, 90},  // a passer each, but one is the better
        {"2b1k3/7p/8/8/8/8/PP4PP/2B1K3 w", 100},
        {"4kb2/7p/8/8/8/8/6PP/2B1K3 w", 100},
    };
    for (const auto& [fen, first, second] : cases) {
        position& p = game_position(fen);
        // Comes before the sum, so that both sides of the comparison see the same phase.
        force_phase(p, Ending);
        // Two truncating divisions in this order, then the doubling: 105 gives 73 and then 65,
        // where a single 63 % would give 66.
        const int expected = 2 * (sum_of_terms(p) * first / 100 * second / 100);
        EXPECT_EQ(full_score(p), expected) << fen;
    }
}

TEST(Evaluate, LeavesOnMaterialAloneExceptInTheEnding) {
    position& p = game_position(QUEEN_UP);
    const auto leaves_at_once = [&](int alpha, int beta) {
        // Cleared so that the counters tell about this one call.
        eval_stats = {};
        const int score = evaluate(alpha, beta, p);
        if (eval_stats.ev_true > 0) return false;
        EXPECT_EQ(score, alpha > p.material ? alpha : beta);
        return eval_stats.ev_fast == 1;
    };
    // The limits 1300 and 2300 lie 500 to either side of 1800. With lps at 300 the lower one falls
    // to 1200, so a larger remembered swing widens the margin.
    EXPECT_TRUE(leaves_at_once(0, 1299));
    EXPECT_FALSE(leaves_at_once(0, 1300));
    EXPECT_TRUE(leaves_at_once(2301, 3000));
    EXPECT_FALSE(leaves_at_once(2300, 3000));
    lps = 300;
    EXPECT_TRUE(leaves_at_once(0, 1199));
    EXPECT_FALSE(leaves_at_once(0, 1200));
    force_phase(p, Ending);
    EXPECT_FALSE(leaves_at_once(0, 1));
}

TEST(Evaluate, LeavesBeforeThePiecesByAMarginOfAtMostTwoPawns) {
    position& p = game_position(START_FEN);  // whose pieces cancel out
    // The margin is twice the swing until the cap of 400. For 125, a beta of -274 is returned as
    // the bound, while -273 gets the true score of -24.
    for (const auto& [swing, margin] : {std::pair(125, 250), std::pair(300, 400)}) {
        lps = swing;
        EXPECT_EQ(evaluate(-1000, -24 - margin, p), -24 - margin);
        EXPECT_EQ(evaluate(-1000, -23 - margin, p), -24);
        EXPECT_EQ(evaluate(-24 + margin, 1000, p), -24 + margin);
        EXPECT_EQ(evaluate(-25 + margin, 1000, p), -24);
    }
    // All eight calls count as true evaluations, since they get past the material test; the four
    // that stop before the pieces count as fast too.
    EXPECT_EQ(eval_stats.ev_true, 8U);
    EXPECT_EQ(eval_stats.ev_fast, 4U);

    // Not where a side cannot win, since that may yet take the score to 0.
    EXPECT_EQ(evaluate(-2000, -1000, game_position("k7/4p3/8/8/3NK3/8/8/8 w")), 0);
}

TEST(Evaluate, RemembersTheLargestSwingOfThePieceTerms) {
    position& p = game_position("2b4k/RR6/8/8/8/8/7P/K7 b");
    const int swing = evaluate_king_placement(p) + evaluate_pieces(p);
    // A swing no larger than the initial value would not show that lps is raised.
    ASSERT_GT(swing, INITIAL_LPS);
    full_score(p);
    EXPECT_EQ(lps, swing);
}

// One position serves all the steps, so what the evaluation keeps from one is there for the next.
// 740 is the undamped score: it holds up to a count of 31, returns at 30 after damping, and stands
// even at 60 with a depth of 5.
TEST(Evaluate, DampsTheLeavesAsTheFiftyMoveCountGrows) {
    position& p = game_position("k7/8/4P3/4K3/8/8/8/8 w");
    const struct {
        int fifty, remaining, expected;
    } steps[] = {{30, 0, 740}, {31, 0, 740}, {32, 0, 582}, {40, 4, 456}, {32, 3, 456},
                 {60, 5, 740}, {35, 0, 435}, {30, 0, 740}, {32, 4, 582}};
    for (const auto& [fifty, remaining, expected] : steps) {
        p.fifty = fifty;
        current_ply(p).lists.picker.remaining = remaining;
        EXPECT_EQ(full_score(p), expected) << fifty << " at depth " << remaining;
    }
    // The rook ending keeps its full 2 * (450 + 105). game_position fills the global pos, which
    // the next line reads.
    game_position("4k3/8/4K3/8/8/8/8/R7 w").fifty = 90;
    EXPECT_EQ(full_score(pos), 1110);
}

// The sanitizers watch over the tables that are indexed by material and by tropism.
TEST(Evaluate, CopesWithABoardFullOfPromotedPieces) {
    for (const std::string_view fen :
         {"1QQQRRR1/QQQRRRk1/QQQRRRR1/NNNNNNNN/NNBBBBBB/BBBB4/p6p/K7 b",
          "7k/8/8/8/8/QQQQ4/QQQQQ2p/K7 b"}) {
        EXPECT_GT(whites_score(game_position(fen)), 15000);
        // The mirror gives Black the same crowd, so the tables are indexed for both colours.
        EXPECT_LT(whites_score(game_position(mirrored(fen))), -15000);
    }
}

TEST(PhaseTables, FollowThePhaseAndTheSideToMove) {
    game_position(START_FEN);
    EXPECT_EQ(phase_data.pawn_advance[WHT][B6], 17);
    EXPECT_EQ(phase_data.pawn_advance[BLK][E7], -7);
    EXPECT_EQ(phase_data.pawn_advance[BLK][C4], 12);
    EXPECT_EQ(phase_data.king_danger_table[WHT][55], 126);
    EXPECT_EQ(phase_data.king_danger_table[BLK][56], 139);
    const phase_tables at_start = phase_data;
    // Initialising alone must give the tables of the starting position.
    init_evaluation();
    EXPECT_EQ(phase_data, at_start);

    game_position("k7/8/8/8/8/8/P7/K7 b");
    EXPECT_EQ(phase_data.pawn_advance[WHT][B6], 25);
    EXPECT_EQ(phase_data.king_danger_table[WHT][7], 80);
    EXPECT_EQ(phase_data.king_danger_table[BLK][7], 73);

    // Uses set_up because game_position would initialise the tables first and lose what the
    // previous position left in them.
    recompute_phase_tables(set_up("k7/8/8/8/8/8/8/K7 b"));
    EXPECT_EQ(phase_data.king_table[WHT][H1], -91);  // still the queen side's
}

}  // namespace
}  // namespace morvane
