/*
 * Checks how endgame tablebases enter the search. The fixture writes a solved krk table to a
 * scratch directory and switches the tables on, and most tests then probe from the position after
 * a capture. The top search and windows near mate get a score made from the distance itself, while
 * other windows in the mid search get a guided search whose score is blended with the verdict.
 * Many tests read the global counters to tell which of these paths ran, so the counters have to be
 * cleared before the probe under test.
 */
#include "search/egtb_probe.h"

#include "search/guided_search.h"
#include "search/mid_search.h"
#include "search/search_fixture.h"
#include "search/statistics.h"
#include "search/time_check.h"
#include "support/scratch_directory.h"
#include "support/solved_tables.h"

namespace morvane {
namespace {

TEST(EgtbVerdict, PullsTheScoreTowardsIt) {
    const struct {
        // The result is a distance that is positive for a win, negative for a loss and 0 for a
        // draw. A draw shrinks 600 to 108 but leaves 5 alone. A win in 1 lifts 0 to 601, one in 25
        // to 400, and the gain is 213 at both 55 and 200. Scores that already announce a mate stay
        // as they are.
        int score, result, expected;
    } cases[] = {
        {-600, 0, -108}, {600, 0, 108}, {5, 0, 5},         {-5, 0, -5},
        {0, 0, 0},       {0, 1, 601},   {0, -1, -601},     {-700, 1, -98},
        {150, 10, 628},  {0, 25, 400},  {0, 26, 399},      {0, -38, -320},
        {0, 55, 213},    {0, 200, 213}, {31990, 2, 31990}, {-31990, -3, -31990},
    };
    for (const auto& [score, result, expected] : cases)
        EXPECT_EQ(blend_with_verdict(score, result, 8), expected) << score << ' ' << result;
}

class EgtbInSearch : public search_fixture {
protected:
    EgtbInSearch() {
        write_table(directory.path(), "krk");
        use_tables(directory.path());
    }
    // The switch is global, so tests that follow in the same process would otherwise go on probing
    // after the directory is gone.
    ~EgtbInSearch() override { egtb_enabled = false; }

    // White takes the knight, and Black is at ply 2 of a lost krk.
    static position& after_capture(int iteration = 6) {
        start("8/8/8/3k4/8/8/8/K1R2n2 w", iteration);
        descend("c1f1");
        // Cleared after the moves, so that the counters show the work of the probe alone.
        stats = {};
        return pos;
    }

    static std::optional<int> probe(egtb_probe_mode mode, int alpha = -MATE, int beta = MATE) {
        return probe_egtb_in_search(mode, alpha, beta, pos);
    }

    const scratch_directory directory;
};

TEST_F(EgtbInSearch, TheTopSearchAndMateWindowsGetTheDistance) {
    start("k7/8/2K5/8/8/8/8/7R w");
    // The score is 32000 less two for each move of the distance, less the ply. A mate in two at
    // ply 1 gives 32000 - 4 - 1, the defender at ply 2 gets the negated 32000 - 4 - 2, and the
    // mate in one at ply 3 gives 32000 - 2 - 3.
    EXPECT_EQ(probe(PROBE_EXACT), 32000 - 4 - 1);
    descend("c6b6");
    EXPECT_EQ(probe(PROBE_EXACT), -(32000 - 4 - 2));
    descend("a8b8");
    EXPECT_EQ(probe(PROBE_EXACT, 0, 2), 32000 - 2 - 3);
    // Black simply takes the unguarded rook on c2, so this is a draw.
    start("8/8/8/8/8/8/1kR5/7K b");
    EXPECT_EQ(probe(PROBE_EXACT), 0);

    const int exact = probe_egtb_in_search(PROBE_EXACT, 0, 2, after_capture()).value();
    EXPECT_EQ(probe(PROBE_AFTER_CAPTURE, 31902, 31904), exact);
    EXPECT_EQ(probe(PROBE_AFTER_CAPTURE, -32000, -31902), exact);
    // Counts the probe that gave the reference value and the two with mate windows. No mid nodes
    // may appear, since none of them needs a guided search.
    EXPECT_EQ(stats.egtb_exact, 3);
    EXPECT_EQ(stats.mid_nodes, 0);
}

TEST_F(EgtbInSearch, TheMidSearchGetsTheGuidedScoreAndTheVerdict) {
    // The guided search is first run directly, for its score and its node count. The probe must
    // then reach the same count from the same position, which shows that it runs the same search
    // at depth 4.
    const int searched = search_egtb_guided(-MATE, MATE, 4, after_capture());
    const std::uint32_t nodes = stats.mid_nodes;
    const int blended = blend_with_verdict(searched, solved_result(ending_of(pos)), 2);
    EXPECT_LT(blended, searched - 400);

    after_capture();
    EXPECT_EQ(probe(PROBE_AFTER_CAPTURE), blended);
    EXPECT_EQ(stats.mid_nodes, nodes);
    // The probe answers while the window comes nearer than 600 to the searched score. With alpha
    // 598 above it there is an answer, with alpha 600 above it there is none, and the same holds
    // for beta on the other side.
    EXPECT_EQ(probe(PROBE_AFTER_CAPTURE, searched + 598, searched + 600), blended);
    EXPECT_EQ(probe(PROBE_AFTER_CAPTURE, searched + 600, searched + 602), std::nullopt);
    EXPECT_EQ(probe(PROBE_AFTER_CAPTURE, searched - 600, searched - 598), blended);
    EXPECT_EQ(probe(PROBE_AFTER_CAPTURE, searched - 602, searched - 600), std::nullopt);
    // The two probes that came back empty are counted as well, because they ran the guided search
    // before they gave up.
    EXPECT_EQ(stats.egtb_search, 5);
    EXPECT_EQ(stats.egtb_exact, 0);
}

// With a single ply left, the guided search still goes three plies deep at full width.
TEST_F(EgtbInSearch, TheGuidedSearchHasADepthOfTwoAtLeast) {
    // The depth is the iteration less the ply, but not below 2. At ply 2, iteration 5 gives 3, and
    // iteration 3 would give 1 and is raised to 2.
    for (const auto& [iteration, depth] : {std::pair(3, 2), {5, 3}}) {
        search_egtb_guided(-MATE, MATE, depth, after_capture(iteration));
        const std::uint32_t nodes = stats.mid_nodes;
        after_capture(iteration);
        ASSERT_TRUE(probe(PROBE_AFTER_CAPTURE)) << iteration;
        EXPECT_EQ(stats.mid_nodes, nodes) << iteration;
    }
}

TEST_F(EgtbInSearch, ASearchKeepsToTheShortestWinAndTheLongestDefence) {
    std::mt19937 random(4);
    for (int sample = 0; sample < 200; ++sample) {
        const ending e = random_placement(material_of("krk"), random);
        // Putting the ending on the board also sets the global position, from which the FEN below
        // is taken. Mates and stalemates are skipped because the search needs a move to return.
        if (solved_entry(e) == ILLEGAL_ENTRY || legal_moves(put_on_board(e)).empty()) continue;
        const std::string fen = position_to_fen(pos).c_str();
        const int before = solved_result(e);

        make_move(search_to_depth(start(fen), FIRST_ITERATION + sample % 4).move, pos);
        // A mated side counts as -1, since 0 means a draw, and this shifts the losing side by one.
        // From a win in 2 the opponent must be left at -2, and from -2 the best defence leaves the
        // opponent a win in 1. A draw must stay a draw.
        EXPECT_EQ(solved_result(ending_of(pos)), before < 0 ? -before - 1 : -before) << fen;
    }
}

TEST_F(EgtbInSearch, DoesNotAskInVain) {
    const auto expect_unasked = [](egtb_probe_mode mode, std::string_view why) {
        EXPECT_EQ(probe(mode), std::nullopt) << why;
        // The refusal has to come before the tables are tried at all. The queen ending further
        // down differs: it is tried, but no table for it exists, so there is a try without a
        // probe.
        EXPECT_EQ(stats.egtb_tries, 0) << why;
    };
    after_capture();
    descend("d5e5");
    expect_unasked(PROBE_AFTER_CAPTURE, "the last move was quiet");
    // Iteration 2 is used up at ply 2.
    after_capture(2);
    expect_unasked(PROBE_AFTER_CAPTURE, "no depth is left");
    start("8/8/8/3k4/8/8/8/K1R2n2 w");
    expect_unasked(PROBE_EXACT, "too many men");
    start("8/8/8/3k4/8/8/8/K7 w");
    expect_unasked(PROBE_EXACT, "bare kings");
    after_capture();
    ctl_time_elapsed = true;
    expect_unasked(PROBE_EXACT, "the time is up");
    ctl_time_elapsed = egtb_enabled = false;
    expect_unasked(PROBE_EXACT, "tablebases are off");

    egtb_enabled = true;
    start("8/8/8/3k4/8/8/8/K1Q5 w");
    EXPECT_EQ(probe(PROBE_EXACT), std::nullopt);
    EXPECT_EQ(stats.egtb_tries, 1);
    EXPECT_EQ(stats.egtb_probes, 0);
}

TEST_F(EgtbInSearch, ACommandStopsTheGuidedSearch) {
    after_capture(LAST_ITERATION);
    const auto before = std::pair(pos.hk1, pos.crntply);
    // The stop comes only after the first mid node, so it strikes inside the guided search. The
    // probe must then take back the moves it made, which the hash key and the ply show.
    search_hooks = {[] { return true; }, [] { ctl_stopnow = stats.mid_nodes > 0; }};
    EXPECT_EQ(probe(PROBE_AFTER_CAPTURE), std::nullopt);
    EXPECT_TRUE(ctl_stopnow);
    EXPECT_EQ(std::pair(pos.hk1, pos.crntply), before);
}

TEST_F(EgtbInSearch, TheMidSearchLooksUpBeforeItWaitsForTheDisk) {
    after_capture();
    check_time(true);
    search_hooks = {[] { return true; }, [] { ctl_stopnow = true; }};
    // The window is one that would get an exact score from the table, yet the stop has to be
    // noticed first, so no exact probe is counted.
    EXPECT_EQ(search_mid(31902, 31904, 0, 0, NODE_SCOUT, pos), STOPPED);
    EXPECT_EQ(stats.egtb_exact, 0);
}

TEST_F(EgtbInSearch, TheTableOverrulesTheCountInAPawnRace) {
    // White queens long before Black, but these files know only draws.
    constexpr std::string_view RACE = "7k/P6p/8/8/8/8/8/K7 w";
    // Evaluated while the directory still holds no kpkp table, as the value to compare with.
    const int counted = evaluate(-MATE, MATE, start(RACE));
    for (const char* name : {"kpkp.nbw", "kpkp.nbb"})
        write_blank_file(directory / name, table_named("kpkp").length[0]);
    // Called again so that the files just written are taken up.
    use_tables(directory.path());

    start(RACE);
    eval_stats = {};
    EXPECT_LE(evaluate(-MATE, MATE, pos), counted - 400);
    EXPECT_EQ(eval_stats.egtb_eval_hits, 1);
}

}  // namespace
}  // namespace morvane
