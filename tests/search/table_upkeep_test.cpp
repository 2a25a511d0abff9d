// Clearing, ageing and counting visit only the blocks written since the last clear. Here they are
// held against walks over the whole of each table, after real searches.
#include <cstring>
#include <vector>

#include "search/search_fixture.h"

namespace morvane {
namespace {

// The ageing as it was before the tables had marks, over a copy.
std::array<std::uint32_t, 4> age_everything(std::vector<ht_entry>& table) {
    constexpr std::uint16_t AGE = HT_OLD | HT_OLDER | HT_OLDEST;
    std::array<std::uint32_t, 4> by_age{};
    for (ht_entry& entry : table) {
        const std::uint16_t flags = entry.flags;
        if (flags == 0) continue;
        ++by_age[std::bit_width(static_cast<unsigned>(flags & AGE) / HT_OLD)];
        entry.flags = (flags & ~HT_BUSY) | (((flags & AGE) << 1 | HT_OLD) & AGE);
    }
    return by_age;
}

std::uint32_t count_everything(std::span<const pht_entry> table) {
    return std::ranges::count_if(table, [](const pht_entry& entry) { return entry.phk != 0; });
}

template <class Entry>
bool is_zero(const Entry& entry) {
    constexpr Entry EMPTY{};
    return std::memcmp(&entry, &EMPTY, sizeof(Entry)) == 0;
}

// Entries that hold something although their block has no mark: a write that forgot to mark.
template <class Entry>
std::size_t unmarked_but_written(std::span<const Entry> table, const written_blocks& marks) {
    std::size_t found = 0;
    for (std::size_t entry = 0; entry < table.size(); ++entry)
        found += !marks.is_marked(entry) && !is_zero(table[entry]);
    return found;
}

template <class Entry>
std::size_t nonzero(std::span<const Entry> table) {
    return std::ranges::count_if(table, [](const Entry& entry) { return !is_zero(entry); });
}

std::size_t marked_blocks(const written_blocks& marks) {
    std::size_t blocks = 0;
    marks.for_each_run([&](std::size_t first, std::size_t end) {
        blocks += (end - first + BLOCK_ENTRIES - 1) / BLOCK_ENTRIES;
    });
    return blocks;
}

class TableUpkeep : public search_fixture {
protected:
    static void expect_empty() {
        EXPECT_EQ(nonzero<ht_entry>(ht) + nonzero<pht_entry>(pht), 0U);
        EXPECT_EQ(marked_blocks(ht_written) + marked_blocks(pht_written), 0U);
    }

    // Right after an iteration, whose own ageing and count are checked too.
    static void expect_walks_over_everything_agree() {
        EXPECT_EQ(unmarked_but_written<ht_entry>(ht, ht_written), 0U);
        EXPECT_EQ(unmarked_but_written<pht_entry>(pht, pht_written), 0U);
        EXPECT_EQ(stats.pht_usage, count_everything(pht));
        std::vector<ht_entry> table(ht.begin(), ht.end());
        const std::array<std::uint32_t, 4> after_iteration = age_everything(table);
        EXPECT_EQ(after_iteration, (std::array{0U, stats.ht_current, stats.ht_old,
                                               stats.ht_older + stats.ht_oldest}));

        age_ht();
        EXPECT_EQ(std::memcmp(ht.data(), table.data(), ht.size_bytes()), 0);
        EXPECT_EQ((std::array{stats.ht_current, stats.ht_old, stats.ht_older, stats.ht_oldest}),
                  after_iteration);
        EXPECT_GT(marked_blocks(ht_written), 0U);
        EXPECT_LT(marked_blocks(ht_written), ht.size() / BLOCK_ENTRIES);
    }

    // Large enough that the searches leave most blocks alone.
    const plain_tables larger{*table_sizes_for(64)};
};

TEST_F(TableUpkeep, ClearsAgesAndCountsAsWalksOverEverything) {
    // A middle game, a fuller board and an ending, each searched on top of what the last one left
    // in the tables and then cleared.
    for (const std::string_view fen :
         {BUSY_FEN, START_FEN, std::string_view("8/5k2/3p4/1p1P2p1/1P4P1/4K3/8/8 w")}) {
        start(fen);
        expect_empty();
        for (int iteration = FIRST_ITERATION; iteration <= 6; ++iteration) {
            search_iteration(iteration, pos);
            expect_walks_over_everything_agree();
        }
        if (testing::Test::HasFailure()) return;
    }
    clear_search_tables();
    expect_empty();
}

// A searcher may still be storing into a slot that it claimed before the master cleared the table.
TEST_F(TableUpkeep, AStoreAfterAClearStaysWithinTheMarks) {
    start(BUSY_FEN);
    {
        ht_claim claim;
        probe_ht(claim, NODE_SCOUT, 0, pos);
        clear_ht();
        store_ht(claim, {0, NO_MOVE, NODE_SCOUT, -50, 100, 0}, pos);
    }
    EXPECT_EQ(nonzero<ht_entry>(ht), 1U);
    EXPECT_EQ(unmarked_but_written<ht_entry>(ht, ht_written), 0U);
    clear_ht();
    EXPECT_EQ(nonzero<ht_entry>(ht), 0U);
}

}  // namespace
}  // namespace morvane
