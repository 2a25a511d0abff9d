// The pawn hash: what evaluate_pawn_structure found, kept by the placement of the pawns. The
// processes of a group share it without a lock.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "board/position.h"
#include "eval/written_blocks.h"

namespace morvane {

// Stand in while no memory is attached.
inline pht_entry spare_pht_entry;
inline std::array<std::uint64_t, written_blocks::words_for(1)> spare_pht_marks;

// All three are set by attach_pht alone. A block of pht_written is marked before an entry in it is
// filled.
inline constinit std::span<pht_entry> pht{&spare_pht_entry, 1};
inline std::uint64_t pht_reciprocal;  // 2^64 / pht.size(), rounded up, modulo 2^64
inline constinit written_blocks pht_written{spare_pht_marks, 1};

// Takes the memory and its marks (written_blocks::words_for(memory.size()) words) as they are,
// without clearing them. An empty span detaches the table.
void attach_pht(std::span<pht_entry> memory, std::span<std::uint64_t> marks);

// Entries depend on rootstm and on the phase tables, so they are out of date when those change.
// Zeroes only the blocks written since the last clear.
void clear_pht();

// Counts among the blocks written since the last clear; the others are empty.
std::uint32_t count_used_pht();

// phk modulo the table's size, by two multiplications.
inline std::size_t pht_index(std::uint32_t phk) {
    const std::uint64_t fraction = pht_reciprocal * phk;
    return static_cast<std::size_t>(__uint128_t{fraction} * pht.size() >> 64);
}

[[gnu::always_inline]] inline void prefetch_pht(const position& p) {
    __builtin_prefetch(&pht[pht_index(p.phk)]);
}

// Fills pawn_info from the table, or works it out and stores it. Returns whether it was found.
// There must be a pawn on the board.
bool load_pawn_info(position& p);

}  // namespace morvane
