/*
 * Writes index files byte by byte, sorts them with different limits on the entries held in memory,
 * and compares the whole file with what a standard sort of the same entries gives. A book must be
 * opened after its files are replaced and before it is sorted.
 */
#include <algorithm>
#include <random>

#include "book/book_files.h"
#include "book/book_fixture.h"
#include "book/index_sort.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

std::string index_bytes(std::uint32_t sorted_count, const std::vector<idx_entry>& entries) {
    const index_header header{static_cast<std::uint32_t>(entries.size()), 16, 0, sorted_count};
    return std::string(reinterpret_cast<const char*>(&header), 16)
        .append(reinterpret_cast<const char*>(entries.data()), 16 * entries.size());
}

TEST_F(Book, SortsInMemoryAndThroughRuns) {
    // Keys and flags use their top bits, and each key comes with several flags.
    std::mt19937_64 random(7);
    std::vector<idx_entry> unsorted = entries();
    // Nodes 1, 2 and 3 share one random key, node 4 draws the next, and so on. With the root's
    // entry there are 20,000 in all.
    for (std::uint32_t node = 1; node < 20'000; ++node)
        unsorted.push_back({node, static_cast<std::uint32_t>(random()),
                            node % 3 == 1 ? random() : unsorted.back().key});
    std::vector<idx_entry> sorted = unsorted;
    std::ranges::sort(sorted, {}, [](const idx_entry& e) { return std::pair(e.key, e.flags); });

    // The merge counts fit halving until a piece is within the limit: for 9,999 the 20,000 entries
    // become 10,000, then 5,000, so 4 runs and 3 merges; for 700 they go down to 625, so 32 runs
    // and 31 merges.
    const std::pair<std::uint32_t, std::size_t> LIMITS_AND_MERGES[] = {
        {MAX_ENTRIES_IN_MEMORY, 0}, {20'000, 0}, {19'999, 1}, {9'999, 3}, {700, 31}};
    for (const auto& [limit, merges] : LIMITS_AND_MERGES) {
        put_files(index_bytes(0, unsorted), dat());
        ASSERT_TRUE(open() && sort(limit));
        EXPECT_EQ(printed, "\nSorting index " + std::string(merges, 'o'));
        EXPECT_TRUE(idx() == index_bytes(20'000, sorted)) << limit;
    }
    for (const idx_entry& entry : sorted) {
        ASSERT_EQ(find_position(id_of(entry)), entry.dat_index);
        ASSERT_EQ(find_position({entry.key + 1, entry.flags}), NOT_IN_BOOK);
    }
}

// A damaged index may hold a position twice. Runs of one entry leave every order to the merges.
TEST_F(Book, MergesTakeTheLeftOfEqualEntriesFirst) {
    // The five added entries agree in key and flags, so only their node numbers show whether a
    // merge swapped two of them.
    std::vector<idx_entry> unsorted = entries();
    const std::uint64_t key = unsorted[0].key;
    for (const std::uint32_t node : {7, 5, 9, 3, 8}) unsorted.push_back({node, 1, key});
    put_files(index_bytes(0, unsorted), dat());
    ASSERT_TRUE(open() && sort(1));
    std::vector<idx_entry> sorted = unsorted;
    std::ranges::stable_sort(sorted, {},
                             [](const idx_entry& e) { return std::pair(e.key, e.flags); });
    EXPECT_TRUE(idx() == index_bytes(6, sorted));
}

TEST_F(Book, SortKeepsALinkedIndexAndItsPermissions) {
    ASSERT_TRUE(import(pgn("1. e4 e5")));
    fs::rename(directory / "idx", directory / "real");
    fs::create_symlink("real", directory / "idx");
    fs::permissions(directory / "real", fs::perms(0660));
    // A limit of one entry sends even these three, the root and two moves, through runs and
    // merges.
    ASSERT_TRUE(open() && sort(1));
    EXPECT_TRUE(fs::is_symlink(directory / "idx"));
    EXPECT_EQ(fs::status(directory / "real").permissions(), fs::perms(0660));
    EXPECT_EQ(header().sorted_count, 3);
}

}  // namespace
}  // namespace morvane
