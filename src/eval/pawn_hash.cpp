/*
 * Finds the stored pawn structure by probing a few slots in a row from the one phk picks, and on a
 * miss works it out and overwrites the slot where the search ended.
 */
#include "eval/pawn_hash.h"

#include <algorithm>
#include <limits>

#include "eval/pawn_structure.h"

namespace morvane {
namespace {

constexpr int PROBES = 3;

bool describes(const pht_entry& entry, const position& p) {
    return entry.pawns == all_pawns(p) && entry.phk == p.phk;
}

// With a pawn on the board, pawns is nonzero, so a stored entry never looks empty.
bool is_empty(const pht_entry& entry) { return entry.pawns == 0 && entry.phk == 0; }

// The first probed slot that holds these pawns or none, or else the slot after the probed ones.
std::size_t find_slot(const position& p) {
    std::size_t slot = pht_index(p.phk);
    for (int probe = 0; probe < PROBES; ++probe) {
        if (describes(pht[slot], p) || is_empty(pht[slot])) break;
        // In a table of 8, a search from slot 7 probes 7, 0 and 1, then settles for 2.
        if (++slot == pht.size()) slot = 0;
    }
    return slot;
}

}  // namespace

void attach_pht(std::span<pht_entry> memory, std::span<std::uint64_t> marks) {
    spare_pht_entry = {};
    spare_pht_marks = {};
    pht = memory.empty() ? std::span(&spare_pht_entry, 1) : memory;
    pht_written =
        memory.empty() ? written_blocks(spare_pht_marks, 1) : written_blocks(marks, pht.size());
    // For size 1 the sum wraps to 0, and pht_index then gives 0 for any phk.
    pht_reciprocal = std::numeric_limits<std::uint64_t>::max() / pht.size() + 1;
}

void clear_pht() { pht_written.clear(pht); }

std::uint32_t count_used_pht() {
    std::uint32_t used = 0;
    pht_written.for_each_run([&](std::size_t first, std::size_t end) {
        used += std::count_if(pht.data() + first, pht.data() + end,
                              [](const pht_entry& entry) { return entry.phk != 0; });
    });
    return used;
}

bool load_pawn_info(position& p) {
    pht_entry& slot = pht[find_slot(p)];
    // The copy is checked, not the slot, which another process may overwrite meanwhile.
    p.pawn_info = slot;
    if (describes(p.pawn_info, p)) return true;
    p.pawn_info = evaluate_pawn_structure(p);
    // Without the mark, clear_pht would pass over this entry.
    pht_written.mark(static_cast<std::size_t>(&slot - pht.data()));
    slot = p.pawn_info;
    return false;
}

}  // namespace morvane
