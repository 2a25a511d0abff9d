#include "search/hash_table.h"

#include <algorithm>
#include <bit>

#include "search/parameters.h"
#include "search/scores.h"
#include "search/statistics.h"

namespace morvane {
namespace {

constexpr int SLOTS_PER_POSITION = 4;

constexpr std::uint16_t CHECK_BITS = 0x3fff;
constexpr int LOW_DEPTH_SHIFT = 13, HIGH_DEPTH_SHIFT = 14;
constexpr int PLY_SHIFT = 27, DEEPEST_STORED_PLY = 31;
constexpr int LEAST_DEPTH = -16, MOST_DEPTH = 15;

// With a score this lopsided a shallow entry is no guide to the window.
constexpr int NARROWING_SCORE_LIMIT = 1300;
constexpr int NARROWING_REMAINING_LIMIT = 2;

// The entries of ht_decision.
constexpr std::uint8_t CUT = 0x01, STORE = 0x02, MOVE = 0x04, NARROW = 0x08;
constexpr std::uint8_t STORE_IF_DEEP = 0x10;  // when the entry comes from near the leaves
constexpr std::uint8_t LINE = 0x20;

// [same position][the probe is nearer the root, at the same ply, deeper]
// [4 * principal probe + 2 * aged entry + principal entry]
constexpr std::uint8_t ht_decision[2][3][8] = {
    {
        {0x02, 0x00, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02},
        {0x02, 0x00, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02},
        {0x10, 0x00, 0x10, 0x00, 0x02, 0x02, 0x02, 0x02},
    },
    {
        {0x06, 0x04, 0x06, 0x06, 0x0e, 0x0e, 0x0e, 0x0e},
        {0x07, 0x05, 0x06, 0x06, 0x2f, 0x2f, 0x0e, 0x0e},
        {0x05, 0x05, 0x14, 0x14, 0x27, 0x25, 0x0e, 0x0e},
    },
};

std::uint16_t check_word(const position& p) { return (p.pflg | p.stm) & CHECK_BITS; }

bool matches(const ht_entry& entry, const position& p) {
    return entry.key == p.hk1 && (entry.check & CHECK_BITS) == check_word(p);
}

int stored_ply(const ht_entry& entry) { return static_cast<int>(entry.move >> PLY_SHIFT); }

// Five bits of two's complement.
int stored_depth(const ht_entry& entry) {
    const int bits = entry.flags >> LOW_DEPTH_SHIFT | entry.check >> HIGH_DEPTH_SHIFT << 3;
    return bits > MOST_DEPTH ? bits - 32 : bits;
}

int in_stored_plies(int depth) { return std::clamp(depth / ONE_PLY, LEAST_DEPTH, MOST_DEPTH); }

// A path reduced by barely a ply still asks for the unreduced depth.
int wanted_depth(int depth) { return in_stored_plies(depth < 0 ? depth + 16 : depth); }

// An entry stored deeper than this ply is cheap to lose.
int write_threshold(const ht_entry& entry, int ply) {
    const int it = iteration_depth;
    if (entry.flags & HT_OLDER) return it < 6 ? -1 : it - (it < 12 ? 4 : 8);
    if (entry.flags & HT_OLD) return it < 5 ? -1 : it - (it < 11 ? 3 : 7);
    return it - (it < 10 ? 1 : 5) + (ply > it);
}

bool may_replace(const ht_entry& entry, std::uint8_t decision, int ply) {
    if ((decision & STORE) || (entry.flags & HT_OLDEST)) return true;
    const bool nearer_root = ply < stored_ply(entry);
    const bool cheap = stored_ply(entry) > write_threshold(entry, ply);
    if (entry.flags & (HT_OLD | HT_OLDER)) return nearer_root || cheap;
    return !nearer_root && ply > ROOT_PLY && (decision & STORE_IF_DEEP) && cheap;
}

// PROBE_MAY_CUT and PROBE_MAY_NARROW, for an entry of this very position.
int use_of_score(const ht_entry& entry, std::uint8_t decision, search_node_type type, int depth,
                 const position& p) {
    bool cut = decision & CUT, narrow = decision & NARROW;
    if (cut && p.crntply <= iteration_depth - 2 && stored_depth(entry) < wanted_depth(depth)) {
        cut = false;
        narrow = true;
    }
    // A scout's result does not end the principal node that searches its move again.
    const bool is_re_search =
        type == NODE_PRINCIPAL && p.crntply == stored_ply(entry) && !(entry.flags & NODE_PRINCIPAL);
    if ((is_re_search && p.crntply <= iteration_depth) || !all_pawns(p)) cut = false;
    if (abs_value(last_iteration_score) > NARROWING_SCORE_LIMIT ||
        current_ply(p).lists.picker.remaining > NARROWING_REMAINING_LIMIT)
        narrow = false;
    return (cut ? PROBE_MAY_CUT : 0) | (narrow ? PROBE_MAY_NARROW : 0);
}

// An empty slot is filled only where it is claimed, and every other write goes to a slot in use. A
// store marks as well: a searcher may store into a slot that it claimed before the master cleared
// the table.
void mark_written(const ht_entry& entry) {
    ht_written.mark(static_cast<std::size_t>(&entry - ht.data()));
}

int claim_empty(ht_entry& entry, const position& p) {
    mark_written(entry);
    entry.key = p.hk1;
    entry.check = check_word(p);
    entry.flags = HT_BUSY;
    entry.move = NO_MOVE;
    return PROBE_CLAIMED | PROBE_MAY_STORE;
}

int claim_used(ht_entry& entry, search_node_type type, int depth, const position& p) {
    const bool same = matches(entry, p);
    if (entry.flags & HT_BUSY) return same ? PROBE_HAS_MOVE : 0;
    entry.flags |= HT_BUSY;

    const int relation = (p.crntply >= stored_ply(entry)) + (p.crntply > stored_ply(entry));
    const std::uint8_t decision =
        ht_decision[same][relation][4 * (type == NODE_PRINCIPAL) + 2 * !!(entry.flags & HT_OLD) +
                                    !!(entry.flags & NODE_PRINCIPAL)];
    return PROBE_CLAIMED | (decision & MOVE ? PROBE_HAS_MOVE : 0) |
           (decision & LINE ? PROBE_GIVES_LINE : 0) |
           (may_replace(entry, decision, p.crntply) ? PROBE_MAY_STORE : 0) |
           (same ? use_of_score(entry, decision, type, depth, p) : 0);
}

// The first empty or matching slot; else the last one if it is of the oldest age, else the first of
// that age, else the last.
ht_entry& choose_slot(const position& p) {
    const auto is_stale = [](const ht_entry& entry) {
        return (entry.flags & (HT_OLDEST | HT_BUSY)) == HT_OLDEST;
    };
    ht_entry* first_stale = nullptr;
    std::size_t index = home_slot(p.hk2);
    for (int step = 0;; ++step) {
        ht_entry& entry = ht[index];
        if (entry.flags == 0 || matches(entry, p)) return entry;
        if (step == SLOTS_PER_POSITION - 1)
            return first_stale && !is_stale(entry) ? *first_stale : entry;
        if (!first_stale && is_stale(entry)) first_stale = &entry;
        ++stats.ht_col[step];
        if (++index == ht.size()) index = 0;
    }
}

}  // namespace

void attach_ht(std::span<ht_entry> memory, std::span<std::uint64_t> marks) {
    ht = memory;
    ht_written = written_blocks(marks, memory.size());
    ht_reciprocal = memory.empty() ? 0 : UINT64_MAX / memory.size() + 1;
}

void clear_ht() { ht_written.clear(ht); }

void age_ht() {
    constexpr std::uint16_t AGE = HT_OLD | HT_OLDER | HT_OLDEST;
    std::array<std::uint32_t, 4> by_age{};
    ht_written.for_each_run([&](std::size_t first, std::size_t end) {
        for (ht_entry& entry : ht.subspan(first, end - first)) {
            const std::uint16_t flags = entry.flags;
            if (flags == 0) continue;
            ++by_age[std::bit_width(static_cast<unsigned>(flags & AGE) / HT_OLD)];
            entry.flags = (flags & ~HT_BUSY) | (((flags & AGE) << 1 | HT_OLD) & AGE);
        }
    });
    stats.ht_current = by_age[0];
    stats.ht_old = by_age[1];
    stats.ht_older = by_age[2];
    stats.ht_oldest = by_age[3];
}

int stored_score(const ht_entry& entry, int ply) {
    const int score = entry.score;
    if (!is_mate_score(score)) return score;
    const int later = mate_at(stored_ply(entry)) - mate_at(std::min(ply, DEEPEST_STORED_PLY));
    return score > 0 ? score - later : score + later;
}

void probe_ht(ht_claim& claim, search_node_type type, int depth, position& p) {
    ++stats.ht_probes;
    ht_entry& entry = choose_slot(p);
    claim.slot = current_ply(p).ht_slot = &entry;
    claim.flags = entry.flags == 0 ? claim_empty(entry, p) : claim_used(entry, type, depth, p);
}

move_word find_stored_move(const position& p) {
    std::size_t index = home_slot(p.hk2);
    for (int step = 0; step < SLOTS_PER_POSITION; ++step) {
        const ht_entry& entry = ht[index];
        if (entry.flags == 0) break;
        if (matches(entry, p)) return stored_move(entry);
        if (++index == ht.size()) index = 0;
    }
    return NO_MOVE;
}

void store_ht(ht_claim& claim, const ht_result& result, const position& p) {
    if (!(claim.flags & PROBE_MAY_STORE)) return;
    mark_written(*claim.slot);
    const unsigned depth = static_cast<unsigned>(in_stored_plies(result.depth)) & 31;
    const std::uint16_t bound = result.score >= result.beta   ? HT_LOWER_BOUND
                                : result.score > result.alpha ? HT_EXACT
                                                              : HT_UPPER_BOUND;
    ht_entry& entry = *claim.slot;
    entry.key = p.hk1;
    entry.check = check_word(p) | depth >> 3 << HIGH_DEPTH_SHIFT;
    entry.score = static_cast<std::int16_t>(result.score);
    entry.move = without_key(result.move) |
                 static_cast<std::uint32_t>(std::min(p.crntply, DEEPEST_STORED_PLY)) << PLY_SHIFT;
    entry.flags = bound | result.type | (depth & 7) << LOW_DEPTH_SHIFT |
                  (claim.flags & PROBE_NULL_FAILED ? HT_THREAT : 0) |
                  (claim.flags & PROBE_NO_IMPROVEMENT ? HT_NO_IMPROVEMENT : 0);
    claim.flags &= ~PROBE_CLAIMED;
}

void release_ht(ht_claim& claim) {
    if (!(claim.flags & PROBE_MAY_STORE)) return;
    *claim.slot = {};
    claim.flags &= ~PROBE_CLAIMED;
}

}  // namespace morvane
