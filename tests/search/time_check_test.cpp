/*
 * Checks when a search must stop for lack of time and when it may take more. No test waits for
 * time to pass: think() sets up a timed game that starts now, and the tests then move the start of
 * the search or the arrival of the opponent's move into the past. The first of these is measured
 * against the budget for the move, the second against the clock. The outcome is read from
 * ctl_time_elapsed or from the changed budget. All this state is global, so values that the
 * fixture does not restore are put back by hand.
 */
#include "search/time_check.h"

#include <utility>

#include "platform/clock.h"
#include "search/iteration.h"
#include "search/scores.h"
#include "search/search_fixture.h"

namespace morvane {
namespace {

class TimeCheck : public search_fixture {
protected:
    // Call this before changing anything for a case, because it overwrites the budget, the clock
    // and both start times. The older score becomes 0, so a later score is itself the size of the
    // drop.
    static void think(int iteration, int clock_csec_left, std::string_view fen = BUSY_FEN) {
        start(fen, iteration);
        ctl_xboard = true;
        ctl_thinking = true;
        ctl_timed = true;
        ctl_time_elapsed = false;
        csec_for_move = 1000;
        csec_left[xboard_colour] = clock_told = clock_csec_left;
        move_arrival_csec = search_start_csec = clock_csec();
        extension_count = time_extension_reduce = older_iteration_score = 0;
    }
};

TEST_F(TimeCheck, RunsOutAt95PercentOnceThereIsAMove) {
    // 95 percent of the budget of 100000 is 95000, so 95100 is just past the limit. A line saved
    // in iteration 4 does not count as having a move, one from iteration 5 does, and an untimed
    // search never runs out.
    for (const auto& [saved_iteration, elapsed, timed, out] : {std::tuple(5, 95100, true, true),
                                                               {5, 90000, true, false},
                                                               {4, 95100, true, false},
                                                               {5, 95100, false, false}}) {
        // The clock is long enough that only the budget can end the search.
        think(6, 1'000'000);
        csec_for_move = 100000;
        pv_saved_iteration = saved_iteration;
        search_start_csec -= elapsed;
        ctl_timed = timed;
        check_time(true);
        EXPECT_EQ(ctl_time_elapsed, out) << saved_iteration << ' ' << elapsed;
    }
}

TEST_F(TimeCheck, EndsTheSearchWhileTheClockStillHoldsTheMove) {
    constexpr int LONG = 1'000'000, TWO_MINUTES = 12'000, SHORT = 300;
    constexpr int MARGIN = LEAST_CLOCK_KEPT, LAST = LAST_RESORT_CLOCK_KEPT;
    // Only cases that must go on need it. Time that passes during the setup pushes a case towards
    // stopping, so those that must stop lie just 1 beyond their limit.
    constexpr int SLACK = 5;  // for the centiseconds that pass while a case is set up
    const struct {
        // Both in centiseconds. With 1,000,000 on the clock, 800,000 used leaves more than the
        // tenth to be kept, while 910,000 leaves 90,000, which is less.
        int clock, used, saved_iteration;
        bool has_line;
        std::int64_t after_iteration_ms, after_decision_ms;  // twice their sum is 20 cs
        // At the start of the root a line's marks are not yet trusted, so the same clock and line
        // can give different answers there and later.
        bool thinking, at_root_start, out;
    } cases[] = {
        // A long clock keeps a tenth.
        {LONG, 800'000, 5, true, 0, 0, true, true, false},
        {LONG, 910'000, 5, true, 0, 0, true, true, true},
        // A short one keeps the margin and twice what follows the search, even in the first
        // iterations.
        {TWO_MINUTES, TWO_MINUTES - MARGIN - 100, 4, false, 0, 0, true, true, false},
        {TWO_MINUTES, TWO_MINUTES - MARGIN + 1, 4, false, 0, 0, true, true, true},
        {SHORT, SHORT - MARGIN + 1, 0, true, 0, 0, true, false, true},
        {SHORT, SHORT - MARGIN - 20 + 1, 4, false, 100, 0, true, true, true},
        {SHORT, SHORT - MARGIN - 20 + 1, 4, false, 0, 100, true, true, true},
        {SHORT, SHORT - MARGIN - 20 + 1, 4, false, 60, 40, true, true, true},
        {SHORT, SHORT - MARGIN - 20 - SLACK, 4, false, 60, 40, true, true, false},
        {MARGIN / 2, 0, 4, false, 0, 0, true, true, true},
        // Before the search has a move, it waits for the first root move down to the last resort.
        {SHORT, SHORT - MARGIN + 1, 0, false, 0, 0, true, false, false},
        // The marks of a line at the root still belong to the iteration before.
        {SHORT, SHORT - MARGIN + 1, 0, true, 0, 0, true, true, false},
        {SHORT, SHORT - LAST - 20 - SLACK, 0, false, 60, 40, true, false, false},
        {SHORT, SHORT - LAST - 20 + 1, 0, false, 60, 40, true, false, true},
        {SHORT, SHORT - LAST + 1, 0, true, 0, 0, true, true, true},
        {LAST / 2, 0, 0, false, 0, 0, true, true, true},
        // Never on the opponent's time.
        {SHORT, SHORT, 5, true, 0, 0, false, true, false},
        {SHORT, SHORT, 0, false, 0, 0, false, true, false},
    };
    const int speed_index = std::exchange(machine_speed_index, 0);  // every check reads the clock
    for (const auto& c : cases) {
        think(FIRST_ITERATION, c.clock);
        ctl_thinking = c.thinking;
        // The budget is as long as the longest clock and the search has only just started, so a
        // stop can come only from the clock.
        csec_for_move = LONG;
        pv_saved_iteration = c.saved_iteration;
        pos.pv_changed = c.has_line;
        after_iteration_ms = c.after_iteration_ms;
        after_decision_ms = c.after_decision_ms;
        move_arrival_csec = clock_csec() - c.used;
        check_time(true);
        // A case within the iteration needs this second check, for only then do the marks of a
        // line count.
        if (!c.at_root_start) check_time(false);
        // The case number comes from the address, so c has to stay a reference.
        EXPECT_EQ(ctl_time_elapsed, c.out) << "case " << &c - cases;

        // Between iterations the turn asks the same.
        if (c.at_root_start) continue;
        // The checks above may have set the flag, and the next call has to be judged by itself.
        ctl_time_elapsed = false;
        EXPECT_EQ(stop_if_flag_is_near(), c.out) << "case " << &c - cases;
    }
    // The fixture's destructor leaves these three alone, and later tests would inherit them.
    machine_speed_index = speed_index;
    after_iteration_ms = after_decision_ms = 0;
}

TEST_F(TimeCheck, AClockAlmostRunOutStillLeavesTimeForTheFirstRootMove) {
    think(FIRST_ITERATION, 1'000'000);
    search_to_depth(pos, FIRST_ITERATION);  // leaves its marks of a line at the root

    begin_search();
    resume_search();
    // Halfway between the two margins: too little to go on once there is a line, but enough to
    // wait for the first root move. The marks left by the earlier search must not pass for such a
    // line.
    clock_told = (LEAST_CLOCK_KEPT + LAST_RESORT_CLOCK_KEPT) / 2;
    move_arrival_csec = clock_csec();
    const int score = search_iteration(FIRST_ITERATION, pos);
    EXPECT_TRUE(ctl_time_elapsed);
    EXPECT_TRUE(is_stopped(score));
    // Although the iteration was stopped, its first root move was finished and left a line.
    EXPECT_TRUE(iteration_gave_a_line(pos));
}

TEST_F(TimeCheck, AFirstRootMoveThatWouldOutlastTheClockIsGivenUp) {
    // Only 5 centiseconds lie above the last resort, too few for the first move of this position,
    // so the iteration ends without a line.
    think(FIRST_ITERATION, LAST_RESORT_CLOCK_KEPT + 5, SLOW_FIRST_MOVE_FEN);
    begin_search();
    resume_search();
    move_arrival_csec = clock_csec();
    const int score = search_iteration(FIRST_ITERATION, pos);
    EXPECT_TRUE(ctl_time_elapsed);
    EXPECT_TRUE(is_stopped(score));
    EXPECT_FALSE(iteration_gave_a_line(pos));
}

TEST_F(TimeCheck, ADropBuysTimeOnce) {
    // The budget starts at 1000, so 1000 means that nothing was added. At iteration 11 a score of
    // -51 buys 750 more and -50 buys nothing. A reduction of 25 cuts those 750 to 250.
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
        // The second call must leave the budget as the first one made it.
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
        // The result at the time of the hit decides, not the -130 seen while pondering: -60
        // cancels the extension and -61 grants it.
        last_root_result = result;
        check_time(true);
        EXPECT_EQ(csec_for_move, budget);
    }
}

}  // namespace
}  // namespace morvane
