#include "eval/written_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace morvane {
namespace {

using runs = std::vector<std::pair<std::size_t, std::size_t>>;

// Marks within blocks, across the words of bits and across the summary's words, short and long
// gaps, and a last block that the table's end cuts short.
TEST(WrittenBlocks, JoinsMarkedBlocksIntoRunsAndForgetsThem) {
    constexpr std::size_t ENTRIES = 16 * 64 * 64 * 2 + 5;
    constexpr std::size_t WORD = 16 * 64, SUMMARY_WORD = WORD * 64;
    const struct {
        std::vector<std::size_t> marked;
        runs expected;
    } cases[] = {
        {{}, {}},
        {{0, 15}, {{0, 16}}},
        {{17, 3, 40}, {{0, 48}}},
        {{20, 16 * 6}, {{16, 16 * 7}}},
        {{20, 16 * 7}, {{16, 32}, {16 * 7, 16 * 8}}},
        {{WORD - 1, WORD}, {{WORD - 16, WORD + 16}}},
        {{SUMMARY_WORD - 1, SUMMARY_WORD, 5 * 16},
         {{5 * 16, 6 * 16}, {SUMMARY_WORD - 16, SUMMARY_WORD + 16}}},
        {{ENTRIES - 1}, {{ENTRIES - 5, ENTRIES}}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint64_t> words(written_blocks::words_for(ENTRIES));
        written_blocks marks(words, ENTRIES);
        for (const std::size_t entry : c.marked) marks.mark(entry);
        runs found;
        marks.for_each_run(
            [&](std::size_t first, std::size_t end) { found.emplace_back(first, end); });
        EXPECT_EQ(found, c.expected) << "case " << &c - cases;
        for (const std::size_t entry : c.marked) EXPECT_TRUE(marks.is_marked(entry));
        marks.forget();
        EXPECT_EQ(std::count(words.begin(), words.end(), 0U), std::ssize(words));
    }

    std::vector<std::uint64_t> words(written_blocks::words_for(ENTRIES));
    written_blocks marks(words, ENTRIES);
    for (std::size_t entry = 0; entry < ENTRIES; entry += 16) marks.mark(entry);
    runs found;
    marks.for_each_run([&](std::size_t first, std::size_t end) { found.emplace_back(first, end); });
    EXPECT_EQ(found, (runs{{0, ENTRIES}})) << "a table written all over is one run";
}

// Run by run, or all at once when much of it is written.
TEST(WrittenBlocks, ClearLeavesTheWholeTableZero) {
    constexpr std::size_t ENTRIES = 16 * 1000 + 3;
    for (const std::size_t step : {1, 7, 100, 5000}) {
        std::vector<std::uint32_t> table(ENTRIES);
        std::vector<std::uint64_t> words(written_blocks::words_for(ENTRIES));
        written_blocks marks(words, ENTRIES);
        for (std::size_t entry = 0; entry < ENTRIES; entry += step) {
            marks.mark(entry);
            table[entry] = 1;
        }
        marks.clear(std::span(table));
        EXPECT_EQ(std::count(table.begin(), table.end(), 0U), std::ssize(table)) << step;
        EXPECT_EQ(marks.marked_blocks(), 0U);
    }
}

// A clear that another process marked into may keep a block's mark and drop the summary's: the next
// mark of that block puts the summary right again.
TEST(WrittenBlocks, AMarkMendsASummaryThatAClearDropped) {
    constexpr std::size_t ENTRIES = 16 * 64 * 3;
    std::vector<std::uint64_t> words(written_blocks::words_for(ENTRIES));
    written_blocks marks(words, ENTRIES);
    marks.mark(16 * 64 + 5);
    words.front() = 0;  // the summary word, which comes first
    marks.mark(16 * 64 + 5);
    runs found;
    marks.for_each_run([&](std::size_t first, std::size_t end) { found.emplace_back(first, end); });
    EXPECT_EQ(found, (runs{{16 * 64, 16 * 65}}));
}

}  // namespace
}  // namespace morvane
