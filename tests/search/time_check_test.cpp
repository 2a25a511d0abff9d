#include "search/time_check.h"

#include "platform/clock.h"
#include "search/search_fixture.h"

namespace morvane {
namespace {

class TimeCheck : public search_fixture {
protected:
    static void think(int iteration, int clock_csec_left) {
        start(BUSY_FEN, iteration);
        ctl_thinking = true;
        ctl_timed = true;
        ctl_time_elapsed = false;
        csec_for_move = 1000;
        csec_left[xboard_colour] = clock_csec_left;
        search_start_csec = clock_csec();
        extension_count = time_extension_reduce = older_iteration_score = 0;
    }
};

TEST_F(TimeCheck, RunsOutAt95PercentOnceThereIsAMove) {
    for (const auto& [saved_iteration, elapsed, timed, out] : {std::tuple(5, 95100, true, true),
                                                               {5, 90000, true, false},
                                                               {4, 95100, true, false},
                                                               {5, 95100, false, false}}) {
        think(6, 0);
        csec_for_move = 100000;
        pv_saved_iteration = saved_iteration;
        search_start_csec -= elapsed;
        ctl_timed = timed;
        check_time(true);
        EXPECT_EQ(ctl_time_elapsed, out) << saved_iteration << ' ' << elapsed;
    }
}

TEST_F(TimeCheck, ADropBuysTimeOnce) {
    const struct {
        int iteration, clock, score, reduce;
        std::uint32_t budget;
    } cases[] = {
        {12, 15000, -130, 0, 3000},  {12, 15000, -130, 16, 1972}, {12, 12000, -130, 0, 1000},
        {12, 15000, -120, 0, 1000},  {11, 24001, -51, 0, 1750},   {11, 24001, -51, 25, 1250},
        {11, 24001, -50, 0, 1000},   {10, 24001, -130, 0, 1000},  {12, 24001, -500, 0, 1750},
        {12, -15000, -130, 0, 1000},  // a clock that has run out has no minutes to spare
    };
    for (const auto& c : cases) {
        think(c.iteration, c.clock);
        time_extension_reduce = c.reduce;
        extend_time_on_drop(c.score, pos);
        extend_time_on_drop(c.score, pos);
        EXPECT_EQ(csec_for_move, c.budget) << "case " << &c - cases;
    }
}

TEST_F(TimeCheck, ADropWhilePonderingIsJudgedAfterTheHit) {
    for (const auto& [result, budget] : {std::pair(-60, 1000U), {-61, 3000U}}) {
        think(12, 15000);
        ctl_pondering = true;
        extend_time_on_drop(-130, pos);
        check_time(true);
        EXPECT_TRUE(extension_pending);
        ctl_pondering = false;
        last_root_result = result;
        check_time(true);
        EXPECT_EQ(csec_for_move, budget);
    }
}

}  // namespace
}  // namespace morvane
