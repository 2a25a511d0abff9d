/*
 * Checks the table of pawn evaluations: how a key finds its slot, when an entry is replaced, and
 * that using the table leaves scores unchanged. The fixture owns the entries and the marks of
 * written blocks, and lends both to the shared table through attach_pht. Tests then probe it
 * directly with load_pawn_info or through a full evaluation, and read the outcome from the entries
 * and eval_stats. A table has to be attached before either is called for the results to mean
 * anything.
 */
#include "eval/pawn_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "eval/evaluate.h"
#include "eval/fixtures.h"

namespace morvane {
namespace {

// Blanks the fields that evaluation uses as working space, so that snapshots before and after it
// can be compared. It changes p itself, so a later evaluation has to fill pawn_info afresh.
std::string head_without_scratch(position& p) {
    p.pawn_info = {};
    p.eval_king_sq = p.king_danger = {};
    return head_of(p);
}

class PawnHash : public testing::Test {
protected:
    // The table only borrows the vectors, which are freed after this body has run, so it must let
    // go of them first.
    ~PawnHash() override { attach_pht({}, {}); }

    void attach(std::size_t entries) {
        // assign may move the vectors' storage, so attach_pht comes after both.
        memory.assign(entries, {});
        marks.assign(written_blocks::words_for(entries), 0);
        attach_pht(memory, marks);
    }

    std::vector<pht_entry> memory;
    std::vector<std::uint64_t> marks;
    std::mt19937 random{1};
};

TEST_F(PawnHash, IndexesByTheKeyModuloAnySize) {
    for (const std::uint32_t size : {1, 2, 3, 4096, 5099, 280350}) {
        attach(size);
        // The keys lie on both sides of a wrap. The last is the largest multiple of the size that
        // fits in 32 bits, where the index must be 0 again.
        for (const std::uint32_t key : {0U, size - 1, size, 0x80000000, ~0U, ~0U / size * size})
            EXPECT_EQ(pht_index(key), key % size);
    }
}

TEST_F(PawnHash, ProbesThreeSlotsRoundTheEndAndThenReplacesTheFourth) {
    position& p = game_position(BUSY_FEN);
    constexpr int SIZE = 5;
    p.phk = SIZE - 2;
    // With key 3 in a table of 5, the probe tries slots 3, 4 and 0. If those are taken it writes
    // to slot 1, whether that is free (3 taken) or not (5 taken), and in the latter case the count
    // stays at 5.
    for (const int taken : {0, 1, 2, 3, 5}) {
        attach(SIZE);
        for (int i = 0; i < taken; ++i) {
            pht_written.mark((p.phk + i) % SIZE);
            memory[(p.phk + i) % SIZE].phk = 77;
        }
        EXPECT_FALSE(load_pawn_info(p));
        EXPECT_EQ(memory[(p.phk + std::min(taken, 3)) % SIZE].pawns, all_pawns(p));
        EXPECT_TRUE(load_pawn_info(p));
        EXPECT_EQ(count_used_pht(), std::min<std::uint32_t>(taken + 1, SIZE));
    }
    clear_pht();
    EXPECT_EQ(count_used_pht(), 0U);
}

TEST_F(PawnHash, IsNotUsedWithoutPawns) {
    attach(4);
    full_score(game_position("4k3/8/4K3/8/8/8/8/R7 w"));
    // Neither count can be negative, so a sum of 0 means no hit and no entry written.
    EXPECT_EQ(eval_stats.pht_hit + count_used_pht(), 0U);
}

// Along a game, so that an entry is also found again with other pieces round the same pawns.
TEST_F(PawnHash, HitsAndMissesScoreAlikeAndLeaveThePositionAlone) {
    game_position(START_FEN);
    attach(101);
    std::uint32_t hits = 0;
    for_random_positions(3, 60, [&](position& p) {
        p.rootstm = WHT;
        const std::string before = head_without_scratch(p);
        eval_stats = {};
        // The round before ended with the table detached. Attaching the same vectors without
        // clearing them keeps earlier entries, from which the hits come.
        attach_pht(memory, marks);
        const int with_table = full_score(p);
        hits += eval_stats.pht_hit;
        attach_pht({}, {});
        EXPECT_EQ(full_score(p), with_table);
        EXPECT_EQ(head_without_scratch(p), before);
    });
    // Without this the test would also pass if the table were never hit.
    EXPECT_GT(hits, 1000U);
}

// The sanitizers watch over the reads.
TEST_F(PawnHash, ATornEntryGivesNoWorseThanAWrongScore) {
    attach(1);
    const auto tear_and_evaluate = [&](position& p) {
        if (!all_pawns(p)) return;
        pht_written.mark(0);
        for (std::byte& byte : std::as_writable_bytes(pht)) byte = std::byte(random());
        pht[0].pawns = all_pawns(p);
        pht[0].phk = p.phk;
        // Matching pawns and key get the torn entry accepted, and a zero score leaves the bound to
        // test what the other random fields do.
        pht[0].score = 0;
        EXPECT_LT(std::abs(full_score(p)), 30000);
    };
    for_random_positions(4, 40, tear_and_evaluate);
    position& race = game_position("8/8/8/P6p/8/8/8/K1k5 w");
    for (int i = 0; i < 100; ++i) tear_and_evaluate(race);
    EXPECT_EQ(eval_stats.pht_hit, 100U);
}

}  // namespace
}  // namespace morvane
