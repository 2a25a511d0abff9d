/*
 * Plays master and searchers within one process to check how the moves of a split node are shared
 * out and their results combined. The first test drives a split point by hand. The second posts
 * searchers' results from a hook in the middle of a real search, and the third compares a master
 * that has no helpers with a plain search. Split points are global and are reached by ply, here
 * the root's.
 */
#include "search/search_fixture.h"
#include "search/time_check.h"
#include "search/top_search.h"
#include "support/scratch_directory.h"

namespace morvane {
namespace {

using SplitPoints = search_fixture;

// Passes no place for a best move, unlike the master's own posts below.
int post_as_searcher(int ply, move_word move, int score, int generation) {
    return distrib_post_result(
        {.ply = ply, .move = move, .score = score, .generation = generation, .tag = "test"},
        nullptr);
}

TEST_F(SplitPoints, ShareOutMovesAndGatherResults) {
    // The bare king on a1 has three moves, a2, b1 and b2, hence the three slots checked below.
    search_node node{start("7k/8/8/8/8/8/8/K7 w"), -100, 100, 0, 0, NODE_PRINCIPAL};
    prepare_node(node);
    distrib_open_split(node);
    split_point& split = split_points[ROOT_PLY];
    ASSERT_EQ(split.slot_count, 3);
    const auto [first, second, third] =
        std::tuple(split.moves[0].move, split.moves[1].move, split.moves[2].move);
    // With two slots marked as taken, the master can only be given the first move at once.
    split.moves[1].state = split.moves[2].state = SLOT_WITH_SEARCHER;

    EXPECT_EQ(distrib_next_move(node, 100), first);
    post_as_searcher(ROOT_PLY, second, 90, split.generation - 1);
    EXPECT_EQ(split.done_count, 0) << "a stale job's result";
    post_as_searcher(ROOT_PLY, second, 40, split.generation);
    EXPECT_EQ(split.m_alfa, -100) << "only the master moves the bounds";

    move_word best = NO_MOVE;
    // The master posts 10, but the searcher's 40 is waiting in the split, so 40 and its move come
    // back. The split's alfa becomes the 10 that the master passed.
    EXPECT_EQ(distrib_post_result({ROOT_PLY, first, 10, 10, 100, 0, false, false, "test"}, &best),
              40);
    EXPECT_EQ(std::pair(best, split.m_alfa), std::pair(second, 10));

    EXPECT_EQ(distrib_next_move(node, 100), third) << "the master joins a slow searcher";
    distrib_post_result({ROOT_PLY, third, 40, 40, 100, 0, false, false, "test"}, &best);
    // The master's 40 got there first, so the searcher's 99 for the same move must not replace it.
    post_as_searcher(ROOT_PLY, third, 99, split.generation);
    EXPECT_EQ(split.moves[2].score, 40);
    EXPECT_EQ(distrib_next_move(node, 100), NO_MOVE);
}

// While the master searches its second move, "searchers" finish all the others, one with a win.
TEST_F(SplitPoints, AResultPostedDuringTheMastersLastMoveCounts) {
    // Static, because a hook without captures has to write it.
    static move_word winner;
    search_hooks = {[] { return true; },
                    [] {
                        split_point& split = split_points[ROOT_PLY];
                        if (pos.crntply != ROOT_PLY || split.done_count != 1) return;
                        // The starting position has 20 moves, so slots 2 to 19 score 1002 to 1019,
                        // and the last one wins.
                        for (int slot = 2; slot < split.slot_count; ++slot) {
                            winner = split.moves[slot].move;
                            post_as_searcher(ROOT_PLY, winner, 1000 + slot, split.generation);
                        }
                    }};
    machine_speed_index = 0;
    EXPECT_EQ(search_top(-MATE, MATE, 0, 0, NODE_PRINCIPAL, start(START_FEN)), 1019);
    EXPECT_EQ(root_line()[0], winner);
}

TEST_F(SplitPoints, AMasterWithoutSearchersFindsWhatALoneProcessFinds) {
    const search_outcome alone = search_to_depth(start(BUSY_FEN), 7);
    ctl_distribution = true;
    const search_outcome master = search_to_depth(start(BUSY_FEN), 7);
    // Equal node counts show that the split changes neither the order of the moves nor the bounds.
    EXPECT_EQ(std::pair(master.score, master.nodes), std::pair(alone.score, alone.nodes));
    EXPECT_EQ(read_log("err.1"), "");
}

}  // namespace
}  // namespace morvane
