// Which blocks of a hash table have been written since the table was last emptied, so that
// emptying, ageing and counting visit those alone and cost what the searches since then cost, not
// what the table's size does. A bit for each block of entries, and above them a bit for each word
// of bits, so that the scan of a table of gigabytes reads only kilobytes of marks.
//
// The rule that keeps this exact: a block without its mark holds only zero bytes. So whoever turns
// an empty entry into a written one marks its block first; writes to an entry that is already in
// use need no mark. The marks may live in memory that the processes of a group share with the
// table: they are set with relaxed atomic operations, and a mark already set is not written again,
// so that the cache lines of the marks are not passed between the processes at every node.
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace morvane {

// A few cache lines: a short search touches a few thousand places at random, and emptying the
// table zeroes whole blocks.
constexpr std::size_t BLOCK_ENTRIES = 16;

// Unmarked blocks are zero, so a run may as well take in a short gap: one memset or walk over it
// costs less than starting another.
constexpr std::size_t BRIDGED_BLOCKS = 4;

class written_blocks {
public:
    // The words of marks that a table of this many entries needs.
    static constexpr std::size_t words_for(std::size_t entries) {
        return bit_words_for(entries) + (bit_words_for(entries) + 63) / 64;
    }

    written_blocks() = default;

    // `words` holds words_for(entries) of them: zero for an empty table, or as another process of
    // the group keeps them. The summary words come first.
    constexpr written_blocks(std::span<std::uint64_t> words, std::size_t entries)
        : summary(words.first(words.size() - bit_words_for(entries))),
          bits(words.last(bit_words_for(entries))),
          size(entries) {}

    // Call before the entry is written. The summary is looked at even when the block's mark is
    // there already: a clear that another process marked into may have dropped the summary's bit
    // and kept the block's.
    void mark(std::size_t entry) {
        const std::size_t block = entry / BLOCK_ENTRIES;
        set_once(bits[block / 64], block % 64);
        set_once(summary[block / 4096], block / 64 % 64);
    }

    bool is_marked(std::size_t entry) const {
        const std::size_t block = entry / BLOCK_ENTRIES;
        return load(bits[block / 64]) >> block % 64 & 1;
    }

    // Calls visit(first, end) with the entries of each run of marked blocks, in the table's order.
    // Runs are as long as they come, so that a table written all over is zeroed or walked in one
    // go.
    template <class Visit>
    void for_each_run(Visit visit) const {
        std::size_t run_first = 0, run_end = 0;  // in blocks
        const auto flush = [&] {
            if (run_end > run_first)
                visit(run_first * BLOCK_ENTRIES, std::min(run_end * BLOCK_ENTRIES, size));
        };
        for (std::size_t top = 0; top < summary.size(); ++top) {
            for (std::uint64_t words = load(summary[top]); words; words &= words - 1) {
                const std::size_t word = top * 64 + std::countr_zero(words);
                std::uint64_t blocks = load(bits[word]);
                for (std::size_t block = word * 64; blocks;) {
                    const int skipped = std::countr_zero(blocks);
                    blocks >>= skipped;
                    block += skipped;
                    const int length = std::countr_one(blocks);
                    if (block > run_end + BRIDGED_BLOCKS || run_end == 0) {
                        flush();
                        run_first = block;
                    }
                    run_end = block += length;
                    blocks = length == 64 ? 0 : blocks >> length;
                }
            }
        }
        flush();
    }

    std::size_t marked_blocks() const {
        std::size_t marked = 0;
        for (std::size_t top = 0; top < summary.size(); ++top)
            for (std::uint64_t words = load(summary[top]); words; words &= words - 1)
                marked += std::popcount(load(bits[top * 64 + std::countr_zero(words)]));
        return marked;
    }

    // Zeroes the table and drops the marks. Once a good part of it is written, a memset over the
    // whole table streams faster than one over each run.
    template <class Entry>
    void clear(std::span<Entry> table) {
        if (marked_blocks() * BLOCK_ENTRIES * 4 > table.size())
            std::memset(static_cast<void*>(table.data()), 0, table.size_bytes());
        else
            for_each_run([&](std::size_t first, std::size_t end) {
                std::memset(static_cast<void*>(table.data() + first), 0,
                            (end - first) * sizeof(Entry));
            });
        forget();
    }

    // Drops every mark. The caller has zeroed the blocks, and nobody writes the table meanwhile.
    void forget();

private:
    static constexpr std::size_t bit_words_for(std::size_t entries) {
        return (entries + BLOCK_ENTRIES * 64 - 1) / (BLOCK_ENTRIES * 64);
    }

    static std::uint64_t load(const std::uint64_t& word) {
        return std::atomic_ref(const_cast<std::uint64_t&>(word)).load(std::memory_order_relaxed);
    }

    // Whether the bit was clear.
    static bool set_once(std::uint64_t& word, std::size_t bit) {
        const std::uint64_t mask = std::uint64_t{1} << bit;
        if (load(word) & mask) return false;
        std::atomic_ref(word).fetch_or(mask, std::memory_order_relaxed);
        return true;
    }

    std::span<std::uint64_t> summary, bits;
    std::size_t size = 0;  // entries
};

}  // namespace morvane
