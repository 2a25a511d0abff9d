/*
 * Checks the text printed about a search, and the choice between recorded lines. The fixture plays
 * e2e4 and then fills the root line, the node count and the clock by hand, so the expected strings
 * hold without a search. The reports read global flags and counters, so a test sets those it
 * depends on before it prints.
 */
#include "search/reports.h"

#include <gmock/gmock.h>

#include "search/search_fixture.h"
#include "search/time_check.h"
#include "support/scratch_directory.h"

namespace morvane {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;

class Reports : public search_fixture {
protected:
    Reports() {
        play(start(START_FEN, 9), "e2e4");
        const move_word move = compose_move(BLK, kind::knight, G8, F6);
        root_line() = {move, compose_move(WHT, kind::pawn_push, E4, E5), MARK_HASH_CUT};
        reset_search_statistics();
        stats.mid_nodes = 1234;
        start_game_clock();
    }

    static std::string thinking(int score) {
        testing::internal::CaptureStdout();
        print_thinking(score, pos);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(Reports, ThinkingIsShownFromWhitesSide) {
    post_enabled = false;
    EXPECT_EQ(thinking(50), "");
    post_enabled = true;
    // The score is halved and, with Black to move, negated: 50 becomes -25. Only the time is left
    // open, as it varies from run to run.
    EXPECT_THAT(thinking(50), ContainsRegex("^ 9 -25 [0-9]+ 1234 Sg8-f6    e4-e5   HT\n$"));
    ctl_pondering = true;
    EXPECT_THAT(thinking(50), HasSubstr(" 1234 [e2-e4]   Sg8-f6 "));
    ctl_pondering = post_enabled = false;

    // This form is printed even with post_enabled off. White's e2e4 has been played already, so
    // dots fill its place in move 1.
    ctl_xboard = false;
    EXPECT_THAT(thinking(50), testing::EndsWith("       1234\n    Principal variation:\n"
                                                "     1. ......   Sg8-f6    2.  e4-e5   HT \n"));
}

TEST_F(Reports, StatisticsAndKibitz) {
    ctl_ics = kibitz_enabled = true;
    stats.leaf_ply_sum = 141;
    stats.leaves = 19;
    print_iteration_info({STOPPED, 100, 1050, 1500, 3000}, pos);
    // 1234 nodes in 1.05 s make 1175 a second, and the bracketed 3000 in 1.50 s make 2000.
    EXPECT_STREQ(kibitz_line.c_str(),
                 "tellall depth=(9) score=(0.50) time=(1.05,<1.50>) nodes=(1234,<3000>) "
                 "nps=(1175,<2000>) pv= Sg8-f6    e4-e5   HT\n");
    // The average depth is 141 / 20 = 7.05, so the divisor is one more than the 19 leaves.
    for (const char* part :
         {"Iteration info ( 9)=", "mid-nodes=1234(100.0%)", "avg-depth=7.05\n",
          " iter-nodes=1234  iter-time=1.05s  iter-nps=1175\n", " 3(61) HT 61\n"})
        EXPECT_THAT(read_log("stdout.1"), HasSubstr(part));
}

TEST_F(Reports, AMuchWorseUnfinishedIterationGivesWayToAnEarlierLine) {
    for (const auto& [score, restored] : {std::pair(-150, true), {-100, false}}) {
        for (int i = 0; i < 120; ++i) record_best_move(0, NO_MOVE, pos);  // more than it holds
        for (const auto& [iteration, line_score] : {std::pair(11, 100), {11, 120}, {12, score}}) {
            iteration_depth = iteration;
            // The score doubles as a made-up first move, which shows below whose line came back.
            root_line()[0] = line_score;
            record_best_move(line_score, NO_MOVE, pos);
        }
        // After -150 the line recorded with 100 returns, not the later one with 120. After -100
        // the line of iteration 12 stays.
        EXPECT_EQ(check_pvstack(12, pos), restored);
        EXPECT_EQ(root_line()[0], restored ? 100 : score);
    }
}

}  // namespace
}  // namespace morvane
