// From an entry's index to its value, through a cache of the blocks used most recently.
// Nothing here prints, ends the process or, once the cache stands, allocates.
#pragma once

#include <cstddef>
#include <cstdint>

namespace morvane {

// 0 is a draw. Otherwise EGTB_MATE - n when the side to move mates in n moves, and n - EGTB_MATE
// when its n-th turn, counting this one, finds it mated.
using egtb_score = int;

constexpr egtb_score EGTB_MATE = 32767;
constexpr egtb_score EGTB_NO_VALUE = 0x7fff;

// What one block takes of the cache's memory.
constexpr std::size_t EGTB_CACHE_BLOCK_COST = 8284;

// Allocates an empty cache of this size in place of the one before. False, and no cache, when the
// size is absurdly small or the memory cannot be had.
bool init_egtb_cache(std::size_t bytes);

// Empties the cache and closes the files.
void reset_egtb_cache();

// EGTB_NO_VALUE for an illegal position, and whenever the entry cannot be read.
egtb_score read_egtb_score(int table, int side, std::uint64_t index);

}  // namespace morvane
