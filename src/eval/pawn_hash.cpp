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

bool is_empty(const pht_entry& entry) { return entry.pawns == 0 && entry.phk == 0; }

// The first probed slot that holds these pawns or none, or else the slot after the probed ones.
std::size_t find_slot(const position& p) {
    std::size_t slot = pht_index(p.phk);
    for (int probe = 0; probe < PROBES; ++probe) {
        if (describes(pht[slot], p) || is_empty(pht[slot])) break;
        if (++slot == pht.size()) slot = 0;
    }
    return slot;
}

}  // namespace

void attach_pht(std::span<pht_entry> memory) {
    spare_pht_entry = {};
    pht = memory.empty() ? std::span(&spare_pht_entry, 1) : memory;
    pht_reciprocal = std::numeric_limits<std::uint64_t>::max() / pht.size() + 1;
}

void clear_pht() { std::ranges::fill(pht, pht_entry{}); }

std::uint32_t count_used_pht() {
    return std::ranges::count_if(pht, [](const pht_entry& entry) { return entry.phk != 0; });
}

bool load_pawn_info(position& p) {
    pht_entry& slot = pht[find_slot(p)];
    p.pawn_info = slot;
    if (describes(p.pawn_info, p)) return true;
    p.pawn_info = evaluate_pawn_structure(p);
    slot = p.pawn_info;
    return false;
}

}  // namespace morvane
