// The search's large tables as a whole: their sizes, their memory, and emptying and ageing them.
// They are handed their memory and do not know whether other processes share it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "eval/pawn_hash.h"
#include "search/hash_table.h"
#include "search/split_points.h"

namespace morvane {

// The evaluation and quiescence hashes are part of a group's shared memory, but nothing probes
// them.
struct eht_entry {
    std::array<std::byte, 12> unused;
};

struct qsce_hash_entry {
    std::array<std::byte, 12> unused;
    std::int16_t score;
    std::uint16_t flags;
};
static_assert(sizeof(eht_entry) == 12 && sizeof(qsce_hash_entry) == 16);

inline std::span<eht_entry> eht;
inline std::span<qsce_hash_entry> qsce_hash;

// In entries.
struct table_sizes {
    std::uint32_t ht_size, pht_size, eht_size, qsce_hash_size;
};

// For "-ht"; nothing when a table would have more entries than a size can hold.
std::optional<table_sizes> table_sizes_for(std::int64_t megabytes);

// All zero at first, but for what prepare_split_points sets. The marks of the two hash tables hold
// written_blocks::words_for of their entry counts.
struct table_memory {
    std::span<ht_entry> ht;
    std::span<std::uint64_t> ht_marks;
    std::span<pht_entry> pht;
    std::span<std::uint64_t> pht_marks;
    std::span<eht_entry> eht;
    std::span<qsce_hash_entry> qsce_hash;
    std::span<split_point> split_points;  // PLY_ENTRIES of them
};

void attach_tables(const table_memory& memory);

// Tables on the heap for a process that searches alone, attached and ready while the object lives.
class plain_tables {
public:
    explicit plain_tables(const table_sizes& sizes);

private:
    std::vector<ht_entry> ht_memory;
    std::vector<std::uint64_t> ht_marks;
    std::vector<pht_entry> pht_memory;
    std::vector<std::uint64_t> pht_marks;
    std::vector<eht_entry> eht_memory;
    std::vector<qsce_hash_entry> qsce_memory;
    std::vector<split_point> split_memory;
};

void clear_eht();
void clear_qsce_hash();

// The four hash tables, the killers and the history. Each of the two large hash tables costs what
// has been written to it since it was last cleared.
void clear_search_tables();

// The engine's own history fades twice as fast as the opponent's.
void age_history(const position& p);

void age_qsce_hash();

}  // namespace morvane
