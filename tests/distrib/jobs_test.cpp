// One process plays the master and then a searcher, over tables in plain memory.

#include "distrib/jobs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "eval/phase_tables.h"
#include "search/search_fixture.h"

namespace morvane {
namespace {

// The tests that use it look at how a job is chosen and never play the move.
constexpr move_word ANY_MOVE = 1;

class Jobs : public search_fixture {
protected:
    // These are globals that outlive the fixture. Left as a searcher's, they would make the next
    // test in this process begin in the wrong role.
    ~Jobs() override {
        ctl_client = false;
        ctl_dist_stop = false;
        dist_job_ply = ROOT_PLY;
    }

    // With one move in the master's hands and nine free ones.
    static split_point& open_by_hand(int ply, int window = NULL_WINDOW) {
        split_point& split = split_points[ply];
        split.moves[0] = {ANY_MOVE, SLOT_WITH_MASTER, 0, 0, NO_RESULT, 0, 0, PHASE_HASH_MOVE};
        split.slot_count = 10;
        split.m_beta = window;
        split.active = 1;
        return split;
    }

    // The master opens the node behind these moves, with only `move` left to take.
    void offer(std::string_view fen, const std::string& path, const char* move, int alpha) {
        recompute_phase_tables(start(fen, 8));
        ctl_distribution = true;
        // Far from the stamps of earlier tests in this process.
        static int generation = 0;
        // The counter is static, so successive calls give 1000, 2000 and so on.
        group_record().generation = generation += 1000;
        // Published at the root, before the path is played: a searcher gets the table of the root
        // and has to add the positions of the path itself.
        publish_rep3table(pos);
        descend(path);
        group_record().deepest_split = SSPLIT = pos.crntply;
        GTM = 0;
        const move_word offered = move_named(pos, move);
        search_node node{pos, alpha, alpha + NULL_WINDOW, 0, 0, NODE_SCOUT};
        prepare_node(node);
        distrib_open_split(node);
        split_point& split = split_points[pos.crntply];
        // Replaces the moves that opening the node has set up, so that one fetch gets this move
        // and a second finds nothing.
        split.moves[0] = {offered, SLOT_FREE, 0, 0, NO_RESULT, 0, 0, PHASE_HASH_MOVE};
        split.slot_count = split.alpha_raised = 1;
        // The role changes last, since everything above is the master's part.
        ctl_client = true;
    }

    const std::unique_ptr<position> own = std::make_unique<position>();
};

TEST_F(Jobs, ComeFromTheSplitPointThatMostNeedsHelp) {
    group_record().deepest_split = 4;
    open_by_hand(2);
    EXPECT_FALSE(distrib_choose_job()) << "the master keeps the first two plies";

    split_point &shallow = open_by_hand(3), &deep = open_by_hand(4);
    // Both points have free moves and no workers, and a finished move does not break the tie. Two
    // workers on the deeper point then do, in favour of ply 3.
    shallow.done_count = 1;
    EXPECT_EQ(distrib_choose_job(), 4) << "a tie goes to the deeper one";
    deep.workers = 2;
    EXPECT_EQ(distrib_choose_job(), 3);
    deep.m_beta = 100;
    EXPECT_EQ(distrib_choose_job(), 4) << "an open window comes first";
    deep.moves[0].phase = PHASE_NULL_MOVE;
    EXPECT_EQ(distrib_choose_job(), 3) << "the null move may yet cut";
    shallow.aborted = 1;
    EXPECT_FALSE(distrib_choose_job());
}

TEST_F(Jobs, AreLookedForWithoutTheLock) {
    group_record().deepest_split = 4;
    open_by_hand(4).slot_count = 1;
    // The lock stays with this living process until the test ends, so a fetch that waited for it
    // would never return.
    const distrib_lock held_by_the_master;
    EXPECT_FALSE(distrib_fetch_job(*own));
}

TEST_F(Jobs, BringTheMastersTablesAndParameters) {
    offer("8/pp4k1/8/8/8/8/PP4K1/8 b - -", "a7a6 a2a3", "b7b6", 2000);
    const phase_tables masters = phase_data;
    // Tables and parameters are deliberately spoilt, so that the checks after the fetch can hold
    // only if it has brought the master's values.
    reset_phase_tables();
    set_iteration_parameters(16);
    ASSERT_NE(phase_data, masters);

    const auto job = distrib_fetch_job(*own);
    ASSERT_TRUE(job);
    EXPECT_EQ(phase_data, masters);
    EXPECT_EQ(iteration_depth, 8);
    EXPECT_EQ(extension_margin, 160);
    EXPECT_EQ(head_of(*own), head_of(pos));
    EXPECT_EQ(search_job(*job, *own), 2000) << "a move that fails low is worth the bound";
    EXPECT_FALSE(distrib_fetch_job(*own));
}

TEST_F(Jobs, SeeARepetitionOfTheMastersPathWhateverBecomesOfTheRecord) {
    // After g8h8 the kings stand on h8 and g1 with White to move. The next three moves and the
    // offered g7h8 lead to the same position again, which scores as a draw although Black is a
    // queen and a rook down.
    offer("6k1/8/8/8/8/8/Q7/1R4K1 b - -", "g8h8 g1h1 h8g7 h1g1", "g7h8", -2);
    const auto job = distrib_fetch_job(*own);
    ASSERT_TRUE(job);
    // Four moves lead to ply 5. Its position image is overwritten after the fetch, so the search
    // must work from the searcher's own copy.
    std::memset(static_cast<void*>(&split_points[5].pos_image), 0xff, sizeof(position));
    EXPECT_GE(search_job(*job, *own), 0);
    EXPECT_EQ(std::memcmp(&own->rep3table, &group_record().rep3_copy, sizeof own->rep3table), 0);
}

TEST_F(Jobs, StopWhenTheMasterHasMovedOn) {
    offer(BUSY_FEN, "a2a3 a6b7", "e2d3", 0);
    const auto job = distrib_fetch_job(*own);
    ASSERT_TRUE(job);
    // A changed generation tells a searcher that the split point no longer stands for the node its
    // job came from.
    ++split_points[3].generation;
    EXPECT_TRUE(is_stopped(search_job(*job, *own)));
}

TEST_F(Jobs, TheLockIsTakenBackFromADeadHolderThatNobodyHasReaped) {
    const pid_t holder = fork();
    if (holder == 0) {
        usleep(20000);
        _exit(0);
    }
    // The child ends after 20 milliseconds but stays a zombie until waitpid, so its process id
    // still exists when the lock is tried. With WNOHANG, waitpid returns the id only if the child
    // has ended, and 0 if it still runs.
    group_record().split_lock = -holder;
    const distrib_lock lock;
    EXPECT_EQ(waitpid(holder, nullptr, WNOHANG), holder) << "taken from a holder that was alive";
}

}  // namespace
}  // namespace morvane
