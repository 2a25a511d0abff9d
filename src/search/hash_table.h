// The transposition table. All processes of a group use it at once and without a lock: a node marks
// the slot it works on as busy, and a torn entry can give a wrong bound but never an illegal move,
// because the pickers validate what they take from it.
#pragma once

#include <cstdint>
#include <span>

#include "board/position.h"
#include "board/random_keys.h"
#include "eval/written_blocks.h"

namespace morvane {

// ht_entry::flags. The node type takes bits 8 to 10, part of the depth bits 13 to 15.
constexpr std::uint16_t HT_UPPER_BOUND = 0x1, HT_LOWER_BOUND = 0x2, HT_EXACT = 0x4;
constexpr std::uint16_t HT_THREAT = 0x8;  // the null move failed here
constexpr std::uint16_t HT_OLD = 0x10, HT_OLDER = 0x20, HT_OLDEST = 0x40;  // each adds to the last
constexpr std::uint16_t HT_BUSY = 0x80;
constexpr std::uint16_t HT_NO_IMPROVEMENT = 0x1000;

struct [[gnu::packed]] ht_entry {
    std::uint64_t key;    // hk1
    std::uint16_t check;  // side to move and the low bits of pflg; the rest of the depth on top
    std::int16_t score;   // read it through stored_score
    std::uint16_t flags;  // 0 in an empty entry
    std::uint32_t move;   // without its key; the storing node's ply in the top five bits
};
static_assert(sizeof(ht_entry) == 18);

inline std::span<ht_entry> ht;

// The blocks of ht that may hold anything but zeros: a probe that claims an empty slot marks its
// block, and so does a store.
inline written_blocks ht_written;

// 2^64 / ht.size(), rounded up: it turns the remainder into two multiplications.
inline std::uint64_t ht_reciprocal = 0;

// With written_blocks::words_for(memory.size()) words of marks; both are taken as they are.
void attach_ht(std::span<ht_entry> memory, std::span<std::uint64_t> marks);

// Zeroes the blocks written since the last clear, which leaves the whole table zero.
void clear_ht();

// Makes every entry one iteration older and frees slots left busy. Visits only the written blocks.
void age_ht();

// The key modulo the table's size.
inline std::size_t home_slot(std::uint32_t hk2) {
    return static_cast<std::size_t>(__uint128_t{ht_reciprocal * hk2} * ht.size() >> 64);
}

// Asks for the slot of the position after the move. It is the wrong one for the rare special moves.
// Forced inline, or the compiler drops the call as one without effect.
[[gnu::always_inline]] inline void prefetch_ht(move_word move, const position& p) {
    const piece_type mover = piece_of(move), victim = kind_victim(kind_of(move));
    std::uint32_t key =
        p.hk2 ^ hk2_of(p.stm, mover, from_of(move)) ^ hk2_of(p.stm, mover, to_of(move));
    if (victim != NO_PIECE) key ^= hk2_of(other(p.stm), victim, to_of(move));
    const char* slot = reinterpret_cast<const char*>(&ht[home_slot(key)]);
    __builtin_prefetch(slot);
    __builtin_prefetch(slot + 64);
}

// What a node may do with its slot, and two things that it will want to store.
constexpr int PROBE_HAS_MOVE = 0x01;
constexpr int PROBE_MAY_STORE = 0x02;
constexpr int PROBE_MAY_CUT = 0x04;
constexpr int PROBE_NULL_FAILED = 0x08;
constexpr int PROBE_CLAIMED = 0x10;
constexpr int PROBE_MAY_NARROW = 0x20;
constexpr int PROBE_GIVES_LINE = 0x40;
constexpr int PROBE_NO_IMPROVEMENT = 0x80;

// A node's hold on its slot, given up on every way out of the node.
struct ht_claim {
    ht_entry* slot = nullptr;
    int flags = 0;

    ht_claim() = default;
    ht_claim(const ht_claim&) = delete;
    ht_claim& operator=(const ht_claim&) = delete;
    ~ht_claim() {
        if (flags & PROBE_CLAIMED) slot->flags &= ~HT_BUSY;
    }
};

// Chooses and claims the current position's slot, which also becomes the ply's ht_slot. Reads the
// ply's `remaining`.
void probe_ht(ht_claim& claim, search_node_type type, int depth, position& p);

struct ht_result {
    int score;
    move_word move;
    search_node_type type;
    int alpha, beta;  // as the node was called
    int depth;
};

// Writes the result if the probe allowed it.
void store_ht(ht_claim& claim, const ht_result& result, const position& p);

// For a node without a result: empties the slot if the probe allowed writing it.
void release_ht(ht_claim& claim);

// The entry's score for a node at this ply: a mate lies as far from it as from the storing node.
int stored_score(const ht_entry& entry, int ply);

inline move_word stored_move(const ht_entry& entry) { return without_key(entry.move); }

// The move of this position's entry, or NO_MOVE. Claims and counts nothing. Another process may be
// writing the entry, so the move must be checked against the legal ones.
move_word find_stored_move(const position& p);

}  // namespace morvane
