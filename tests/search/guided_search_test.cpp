/*
 * Checks the search that backs a tablebase probe, both its full-width part and its quiescence.
 * Positions are set up at a chosen ply with a chosen window, and the returned score shows whether
 * a mate was seen, a move was tried or the static evaluation was used. The quiescence tests set
 * alpha relative to that static score, so it has to be computed for the same position first.
 */
#include "search/guided_search.h"

#include "board/attack_maps.h"
#include "search/search_fixture.h"
#include "search/statistics.h"

namespace morvane {
namespace {

class GuidedSearch : public search_fixture {
protected:
    // The static score of the current position over the full window, used as the yardstick for a
    // search that tries no move.
    static int standing() {
        current_ply(pos).btbat.flag = 0;
        build_btbat(pos);
        return evaluate(-MATE, MATE, pos);
    }

    // As if the position had been reached at that ply.
    static position& start_at_ply(std::string_view fen, int ply) {
        start(fen).crntply = ply;
        // No real move led to this ply, so the parent must not show one that a search could take
        // for the last move.
        parent_ply(pos).crntmv = NO_MOVE;
        qsce_max_ply = 45;
        return pos;
    }
};

TEST_F(GuidedSearch, SeesMatesAndStalematesOnePlyBeyondItsDepth) {
    constexpr std::string_view MATE_IN_TWO = "k7/8/2K5/8/8/8/8/7R w";
    // The mate takes three plies, Kb6, Kb8 and Rh8, one more than the depth. At depth 1 it stays
    // out of sight.
    EXPECT_EQ(search_egtb_guided(-MATE, MATE, 2, start(MATE_IN_TWO)), mate_at(4));
    EXPECT_LT(search_egtb_guided(-MATE, MATE, 1, start(MATE_IN_TWO)), LEAST_MATE_SCORE);
    // A score from searched moves is cut to the window: the mate gives beta in 0 to 2, and alpha
    // in a window that lies above it.
    EXPECT_EQ(search_egtb_guided(0, 2, 2, start(MATE_IN_TWO)), 2);
    EXPECT_EQ(search_egtb_guided(31996, 31998, 2, start(MATE_IN_TWO)), 31996);

    // Without a legal move the score is not cut to the window: the mate comes back far below 0,
    // and the stalemates give 0 although alpha is 50.
    EXPECT_EQ(search_egtb_guided(0, 2, 2, start("k6R/8/1K6/8/8/8/8/8 b")), mated_at(1));
    EXPECT_EQ(search_egtb_guided(50, 52, 2, start("k7/1R6/1K6/8/8/8/8/8 b")), 0);
    EXPECT_EQ(search_egtb_guided(50, 52, 2, start("kb5R/8/1K6/8/8/8/8/8 b")), 0) << "a pin";
}

TEST_F(GuidedSearch, EvaluatesWhereThePliesRunOut) {
    constexpr std::string_view MATED = "k6R/8/1K6/8/8/8/8/8 b";
    EXPECT_EQ(search_egtb_guided(-MATE, MATE, 2, start_at_ply(MATED, 45)), mated_at(45));
    EXPECT_EQ(quiesce_egtb_guided(-MATE, MATE, pos), mated_at(45));
    // Ply 45 was still within the limit and the mate was found there. With the limit at 44 the
    // same position is merely evaluated, so the mate goes unnoticed.
    qsce_max_ply = 44;
    EXPECT_EQ(search_egtb_guided(-MATE, MATE, 2, pos), standing());
    start_at_ply(MATED, 46);
    EXPECT_EQ(quiesce_egtb_guided(-MATE, MATE, pos), standing());

    // Starts ever closer to the last ply with a depth of 20 and heavy pieces to trade, so the
    // search has to stop at the end of the ply array, and it must return to the ply where it
    // began.
    for (int ply = 42; ply <= LAST_PLY; ++ply) {
        search_egtb_guided(-MATE, MATE, 20, start_at_ply("k2qr3/8/8/8/8/8/8/3QR2K w", ply));
        EXPECT_EQ(pos.crntply, ply);
    }
}

TEST_F(GuidedSearch, QuiescenceTriesOnlyWhatCanMatter) {
    constexpr std::string_view LOOSE_PAWN = "7k/8/8/p7/8/8/8/R3K3 w";
    constexpr std::string_view LOOSE_KNIGHT = "7k/8/8/n7/8/8/8/R3K3 w";
    constexpr std::string_view LOOSE_ROOK = "7k/8/8/r7/8/1N6/8/4K3 w";
    constexpr std::string_view LOOSE_QUEEN = "7k/8/8/q7/8/1N6/8/5K2 w";
    const struct {
        std::string_view fen;
        // Played before the search so that it can see what was just captured. After the rook takes
        // the bishop on h2, the loose knight is tried even 3000 below alpha.
        std::string last_move;
        // A capture is tried only while it could still bring the score up to alpha. For a loose
        // pawn that holds at 350 and no longer at 351, and for a loose knight the limit is 800.
        int deficit;  // alpha less the static score
        bool tries;
    } cases[] = {
        {LOOSE_PAWN, "", 350, true},
        {LOOSE_PAWN, "", 351, false},
        {LOOSE_KNIGHT, "", 800, true},
        {LOOSE_KNIGHT, "", 801, false},
        {LOOSE_ROOK, "", 1100, true},
        {LOOSE_ROOK, "", 1101, false},
        {LOOSE_QUEEN, "", 1999, true},
        {LOOSE_QUEEN, "", 2000, false},
        {"7k/P7/8/8/8/8/8/4K3 w", "", 1500, true},         // a promotion
        {"n6k/P7/8/8/8/8/8/4K3 w", "", 1500, false},       // that is blocked
        {"7k/8/1p6/n7/8/8/8/R3K3 w", "", 0, false},        // a defended man of less value
        {"7k/8/1p6/n7/8/1N6/8/4K3 w", "", 0, true},        // and of the same
        {"r6k/8/8/p7/8/1N6/8/R3K3 w", "", 0, true},        // attacked twice and defended once
        {"7k/8/1p6/p7/8/1N6/8/R3K3 w", "", 0, false},      // but the exchange loses
        {LOOSE_PAWN, "", -100, false},                     // above beta and safe
        {"7k/8/8/p7/8/8/1b6/R3K3 w", "", -100, true},      // above beta, but the rook is attacked
        {"7k/8/8/n7/8/7r/7B/R3K3 b", "h3h2", 3000, true},  // a knight for a bishop
        {"7k/8/8/n7/8/7r/7R/R3K3 b", "h3h2", 0, false},    // but not for a rook
        {"7k/8/8/n7/8/8/7p/R3K3 b", "h8g8", 0, true},
        {"7k/8/8/n7/8/8/R6p/4K3 b", "h2h1n", 0, false},  // no piece answers a promotion
    };
    for (const auto& [fen, last_move, deficit, tries] : cases) {
        start(fen);
        descend(last_move);
        const int still = standing(), alpha = still + deficit;
        stats = {};
        const int score = quiesce_egtb_guided(alpha, alpha + 2, pos);
        // The first position counts as one node itself, so a second node means that a move was
        // tried.
        EXPECT_EQ(stats.qsce_nodes > 1, tries) << fen << ' ' << deficit;
        // After a tried move the score is one of the two bounds. Without one it is the static
        // score, held to beta: with a deficit of -100, beta is 98 below the static score and is
        // returned.
        if (tries)
            EXPECT_TRUE(score == alpha || score == alpha + 2) << fen;
        else
            EXPECT_EQ(score, std::min(still, alpha + 2)) << fen;
    }
}

}  // namespace
}  // namespace morvane
