#include "engine/time_allocation.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/game_record.h"
#include "platform/clock.h"
#include "search/time_check.h"

namespace morvane {
namespace {

struct allocation {
    int ply, out_of_book, clock;
    std::uint32_t budget;
};

// In order, because the models remember.
void expect_budgets(std::initializer_list<allocation> allocations) {
    for (const auto [ply, out_of_book, clock, budget] : allocations) {
        game_ply = ply;
        moves_out_of_book = out_of_book;
        allocate_time(clock);
        EXPECT_EQ(csec_for_move, budget) << "ply " << ply << ", clock " << clock;
    }
}

TEST(TimeAllocation, MovesPerPeriod) {
    set_time_control(40, 300, 7);
    expect_budgets({
        {0, 0, 30000, 1012},    // 750 and 35 %
        {19, 10, 30000, 1500},  // 1000 and 50 %
        {40, 20, 20000, 1300},  // 1000 and 30 %
        {60, 2, 10000, 1350},   // late in the period, but just out of the book
        {50, 25, 32000, 2000},  // the even split after an early move
        {52, 26, 40000, 2000},  // is kept while there is plenty of time,
        {54, 27, 20000, 1142},  // and gives way to the fitted line
        {56, 28, 2000, 350},    // which has a floor
        {78, 39, 9000, 2880},   // half of the clock for the last move, but for the cap
        {80, 40, 30000, 1012},  // the next period
    });
}

TEST(TimeAllocation, Increment) {
    set_time_control(0, 120, 12);
    expect_budgets({
        {0, 0, 12000, 765},
        {0, 0, 11999, 744},
        {20, 10, 18000, 1410},
        {60, 5, 24000, 1800},
        {50, 20, 24000, 1800},
        {70, 30, 24000, 2400},
        {90, 40, 24000, 2400},
        {130, 56, 24000, 4000},
        {200, 90, 24000, 7680},  // the cap
        {200, 90, 900, 216},     // cut by a quarter to keep something in hand
    });
    set_time_control(0, 1, 1);
    expect_budgets({{0, 0, 200, 50}, {0, 0, 100, 32}});
}

TEST(TimeAllocation, SuddenDeath) {
    set_time_control(0, 3600, 0);
    in_book = true;
    expect_budgets({{0, 0, 90000, 3000}, {0, 0, 360000, 8892}});
    in_book = false;
    expect_budgets({
        {20, 10, 350000, 12524},  // ahead of the plan
        {20, 10, 150000, 6705},   // behind it
        {60, 30, 100000, 3520},   // on the decay
        {120, 59, 60000, 2000},
        {20, 10, 18000, 600},
        {20, 10, 900, 50},
    });
}

TEST(TimeAllocation, AbsurdInputStaysWithinTheClock) {
    for (const int moves : {0, 1, 2, -1, INT_MAX, INT_MIN}) {
        for (const int increment : {0, 40, -5, INT_MAX}) {
            set_time_control(moves, INT_MAX * 61LL, increment);
            for (const int clock : {INT_MIN, -1, 1, INT_MAX}) {
                game_ply = moves_out_of_book = 500;
                allocate_time(clock);
                EXPECT_LE(csec_for_move, std::max(clock, 0) * 32LL / 100);
            }
        }
    }
}

TEST(TimeAllocation, PonderMissRaisesTheBudget) {
    const struct {
        std::uint32_t before, after;
        int reduce;
    } cases[] = {{700, 700, 0}, {3000, 4500, 16}, {3001, 4201, 25}, {4001, 5201, 35}};
    for (const auto [before, after, reduce] : cases) {
        csec_for_move = before;
        time_extension_reduce = 0;
        search_start_csec = 0;
        adjust_time_after_pondering(false);
        EXPECT_EQ(csec_for_move, after);
        EXPECT_EQ(time_extension_reduce, reduce);
        EXPECT_GT(search_start_csec, 0);
    }
}

TEST(TimeAllocation, PonderHitGivesTimeBack) {
    // So long a budget that the time the test takes does not show.
    constexpr int PERCENT = 1'000'000;
    const struct {
        int pondered;
        bool extension;
        int shift, budget, reduce;
    } cases[] = {{40, false, 16, 109, 0}, {80, false, 32, 100, 0}, {110, false, 25, 100, 0},
                 {140, false, 0, 100, 0}, {40, true, 0, 100, 18},  {120, true, 0, 100, 0}};
    for (const auto [pondered, extension, shift, budget, reduce] : cases) {
        const std::int64_t start = search_start_csec = clock_csec() - pondered * PERCENT;
        csec_for_move = 100 * PERCENT;
        extension_pending = extension;
        time_extension_reduce = 0;
        adjust_time_after_pondering(true);
        EXPECT_NEAR(search_start_csec - start, shift * PERCENT, PERCENT / 10) << pondered;
        EXPECT_NEAR(csec_for_move, budget * PERCENT, PERCENT / 10) << pondered;
        EXPECT_EQ(time_extension_reduce, reduce);
    }
    extension_pending = false;
}

}  // namespace
}  // namespace morvane
