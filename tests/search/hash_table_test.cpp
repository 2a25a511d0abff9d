/*
 * Checks the main hash table: its sizes, how a result is packed, and what a probe allows. Probing
 * claims a slot and sets flags that say whether the move, the score or the place may be used, and
 * storing goes through that same claim. The helpers change the ply of the global position
 * directly, so a test can store at one ply and probe at another.
 */
#include "search/search_fixture.h"

namespace morvane {
namespace {

class HashTable : public search_fixture {
protected:
    HashTable() { start(BUSY_FEN, 10); }

    static int probe(int ply, search_node_type type, int depth = 0) {
        ht_claim claim;
        pos.crntply = ply;
        current_ply(pos).lists.picker.remaining = remaining_plies(depth, ply);
        probe_ht(claim, type, depth, pos);
        // The claim flag is removed so that the expected values list only what the probe allows.
        return claim.flags & ~PROBE_CLAIMED;
    }

    static const ht_entry& store(int ply, search_node_type type, int depth, int score = 0) {
        ht_claim claim;
        // With an empty table the result cannot land beside or on top of an earlier one.
        clear_ht();
        pos.crntply = ply;
        probe_ht(claim, type, depth, pos);
        // The window is -50 to 100. A score of 99 lies inside it and is exact, 100 is a lower
        // bound and -50 an upper bound.
        store_ht(claim, {score, with_key(kind::knight, 99), type, -50, 100, depth}, pos);
        return *claim.slot;
    }
};

TEST_F(HashTable, SizesFollowTheOption) {
    // Options of 1 and 4 give the same sizes, so there is a smallest table. A value too large to
    // be met gives no sizes at all.
    for (const auto& [megabytes, entries, pawn_entries] : {std::tuple(1, 43549U, 5099U),
                                                           {4, 43549, 5099},
                                                           {64, 2595084, 280350},
                                                           {512, 21646545, 2335559},
                                                           {5614, 238612065, 25741086}}) {
        EXPECT_EQ(table_sizes_for(megabytes)->ht_size, entries);
        EXPECT_EQ(table_sizes_for(megabytes)->pht_size, pawn_entries);
    }
    EXPECT_FALSE(table_sizes_for(INT64_MAX));
    for (const std::uint32_t key : {0U, 128599U, 128600U, 0x9abcdef0U, UINT32_MAX}) {
        // However the slot is computed, it must equal the plain remainder, also for keys at both
        // ends of the 32-bit range.
        EXPECT_EQ(home_slot(key), key % ht.size());
    }
}

TEST_F(HashTable, PacksTheResult) {
    const ht_entry& entry = store(35, NODE_SCOUT, -130, 100);
    EXPECT_EQ(+entry.flags, HT_LOWER_BOUND | NODE_SCOUT | 0xe000);
    EXPECT_EQ(entry.check >> 14, 3);
    // The five highest bits hold 31, and the key of 99 that the move came with is gone.
    EXPECT_EQ(+entry.move, kind::knight | 31U << 27);
    EXPECT_TRUE(store(3, NODE_SCOUT, 0, 99).flags & HT_EXACT);
    EXPECT_TRUE(store(3, NODE_SCOUT, 0, -50).flags & HT_UPPER_BOUND);
}

TEST_F(HashTable, DecidesByPlyDepthTypeAndAge) {
    constexpr int MOVE = PROBE_HAS_MOVE, STORE = PROBE_MAY_STORE, CUT = PROBE_MAY_CUT;
    constexpr int NARROW = PROBE_MAY_NARROW, LINE = PROBE_GIVES_LINE;
    const struct {
        // At ply 8 a stored depth of -130 may cut when -144 is asked for, but only narrow when
        // -130 or 0 is. At ply 12 the same entry may cut even for depth 0.
        int stored_ply, stored_depth;
        search_node_type stored_type;
        // Counts the calls of age_ht between storing and probing. After one, an entry from ply 7
        // keeps its place against a probe at ply 9 while one from ply 8 gives way. After two, the
        // entry from ply 7 gives way as well.
        int age, ply, depth;
        search_node_type type;
        int flags;
    } cases[] = {
        {12, -130, NODE_SCOUT, 0, 12, 0, NODE_SCOUT, MOVE | STORE | CUT},
        {8, -130, NODE_SCOUT, 0, 8, 0, NODE_SCOUT, MOVE | STORE | NARROW},
        {8, -130, NODE_SCOUT, 0, 8, -130, NODE_SCOUT, MOVE | STORE | NARROW},
        {8, -130, NODE_SCOUT, 0, 8, -144, NODE_SCOUT, MOVE | STORE | CUT},
        {7, -130, NODE_SCOUT, 0, 7, 0, NODE_SCOUT, MOVE | STORE},
        {8, 0, NODE_SCOUT, 0, 8, 0, NODE_PRINCIPAL, MOVE | STORE | NARROW | LINE},
        {11, 0, NODE_SCOUT, 0, 11, 0, NODE_PRINCIPAL, MOVE | STORE | CUT | NARROW | LINE},
        {4, 0, NODE_PRINCIPAL, 0, 6, 0, NODE_SCOUT, MOVE | CUT},
        {6, 0, NODE_PRINCIPAL, 0, 4, 0, NODE_SCOUT, MOVE},
        {7, 0, NODE_SCOUT, 1, 9, 0, NODE_SCOUT, MOVE},
        {8, 0, NODE_SCOUT, 1, 9, 0, NODE_SCOUT, MOVE | STORE},
        {7, 0, NODE_SCOUT, 2, 9, 0, NODE_SCOUT, MOVE | STORE},
        {2, 0, NODE_SCOUT, 3, 9, 0, NODE_SCOUT, MOVE | STORE},
    };
    for (const auto& c : cases) {
        store(c.stored_ply, c.stored_type, c.stored_depth);
        for (int i = 0; i < c.age; ++i) age_ht();
        EXPECT_EQ(probe(c.ply, c.type, c.depth), c.flags) << "case " << &c - cases;
    }
    start("r3k3/8/8/8/8/8/8/R3K3 w", 10);
    // The same ply and type allowed a cut with pawns on the board, even from a stored depth of
    // -130.
    store(12, NODE_SCOUT, 0);
    EXPECT_EQ(probe(12, NODE_SCOUT), MOVE | STORE) << "no cuts without pawns";
}

TEST_F(HashTable, ABusySlotGivesOnlyItsMoveAndACrowdGivesNothing) {
    pos.hk2 = ht.size() - 2;  // so that the four slots wrap around
    // These live until the end of the test and keep their four slots busy for the probes below.
    std::array<ht_claim, 4> claims;
    for (ht_claim& claim : claims) {
        // A new key on the same home slot makes each probe look like another position that
        // competes for the four places.
        ++pos.hk1;
        probe_ht(claim, NODE_SCOUT, 0, pos);
        EXPECT_EQ(claim.flags, PROBE_CLAIMED | PROBE_MAY_STORE);
    }
    EXPECT_EQ(claims[3].slot, &ht[1]);
    // The key is still that of the fourth claim, so its own slot is found but busy. The next key
    // finds no free slot among the four and gets nothing, not even leave to store.
    EXPECT_EQ(probe(1, NODE_SCOUT), PROBE_HAS_MOVE);
    ++pos.hk1;
    EXPECT_EQ(probe(1, NODE_SCOUT), 0);
}

TEST_F(HashTable, AShallowExactScoreNarrowsTheWindow) {
    store(8, NODE_SCOUT, -130, 50);
    search_node node{pos, -400, 400, 0, 0, NODE_SCOUT};
    EXPECT_FALSE(cut_by_hash(node, 24));
    // The exact score of 50 becomes a window of 76 to either side, 50 - 76 = -26 and 50 + 76 =
    // 126, which replaces -400 to 400.
    EXPECT_EQ(std::pair(node.alpha, node.beta), std::pair(-26, 126));
    // A result of 126 reaches the narrowed beta, so the true score may be higher. The search goes
    // on from 126 up to the old beta of 400.
    EXPECT_TRUE(reopen_window(node, 126));
    EXPECT_EQ(std::pair(node.alpha, node.beta), std::pair(126, 400));
}

}  // namespace
}  // namespace morvane
