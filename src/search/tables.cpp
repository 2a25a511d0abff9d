/*
 * Sizes the search's tables, points the global spans at their memory, and empties or ages their
 * contents. plain_tables owns such memory for a single process and passes it through
 * attach_tables, the same way in which any other memory is attached. Clearing wipes everything,
 * whereas ageing keeps weakened history and marks old quiescence entries.
 */
#include "search/tables.h"

#include <algorithm>

#include "board/history.h"
#include "platform/huge_pages.h"
#include "search/killers.h"
#include "search/scores.h"
#include "search/statistics.h"

namespace morvane {
namespace {

// The sum and the largest value are those from before the fading. A shift of 2 leaves a quarter
// and 1 leaves half, so 100 becomes 25 or 50.
history_summary fade(std::array<history_scores, 2>& halves, int shift) {
    history_summary summary{};
    for (history_scores& half : halves) {
        for (std::uint32_t& score : half) {
            summary.sum += score;
            summary.largest = std::max(summary.largest, score);
            score >>= shift;
        }
    }
    return summary;
}

}  // namespace

std::optional<table_sizes> table_sizes_for(std::int64_t megabytes) {
    constexpr std::int64_t MEGABYTE = 1 << 20, KEPT_BACK = 3;
    // Small or negative requests still give one usable megabyte, and the upper limit keeps the
    // products in percent within 64 bits. For 103, 100 are usable, giving 4253582 main entries and
    // 459264 pawn entries.
    const std::int64_t usable = std::clamp<std::int64_t>(megabytes - KEPT_BACK, 1, UINT32_MAX);
    const auto percent = [&](int share) { return usable * share * MEGABYTE / 100; };
    // The pawn table is counted in entries of 16 bytes, so it really takes half as much again.
    const std::int64_t entries = percent(73) / 18 + 1024, pawn_entries = percent(7) / 16 + 512;
    if (entries > UINT32_MAX) return std::nullopt;
    return table_sizes{static_cast<std::uint32_t>(entries),
                       static_cast<std::uint32_t>(pawn_entries), 1, 1024};
}

void attach_tables(const table_memory& memory) {
    attach_ht(memory.ht, memory.ht_marks);
    attach_pht(memory.pht, memory.pht_marks);
    eht = memory.eht;
    qsce_hash = memory.qsce_hash;
    split_points = memory.split_points;
}

plain_tables::plain_tables(const table_sizes& sizes)
    : ht_memory(sizes.ht_size),
      ht_marks(written_blocks::words_for(sizes.ht_size)),
      pht_memory(sizes.pht_size),
      pht_marks(written_blocks::words_for(sizes.pht_size)),
      eht_memory(sizes.eht_size),
      qsce_memory(sizes.qsce_hash_size),
      split_memory(PLY_ENTRIES) {
    attach_tables(
        {ht_memory, ht_marks, pht_memory, pht_marks, eht_memory, qsce_memory, split_memory});
    prefer_huge_pages(std::as_bytes(ht));
    prepare_split_points();
    // prepare_split_points leaves the lock held; without this release the first distrib_lock would
    // wait.
    release_spin_lock(group_record().split_lock);
}

void clear_eht() { std::ranges::fill(eht, eht_entry{}); }

void clear_qsce_hash() { std::ranges::fill(qsce_hash, qsce_hash_entry{}); }

void clear_search_tables() {
    clear_ht();
    clear_pht();
    clear_eht();
    clear_qsce_hash();
    clear_killer_table();
    clear_history();
}

void age_history(const position& p) {
    stats.hist_w = fade(history[p.stm], 2);
    stats.hist_b = fade(history[other(p.stm)], 1);
}

void age_qsce_hash() {
    constexpr std::uint16_t FRESH = 1, AGED = 2;
    for (qsce_hash_entry& entry : qsce_hash) {
        entry.flags = (entry.flags & ~FRESH) | AGED;
        // The lowest bit survives: a score of 35 becomes -31999, and 34 becomes -32000.
        entry.score = static_cast<std::int16_t>(-MATE + (entry.score & 1));
    }
}

}  // namespace morvane
