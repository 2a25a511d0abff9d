// The six named mappings of a group: four hash tables, the split points and the process registry.
// They stay mapped until the process ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "search/tables.h"

namespace morvane {

// The mapping of a hash table: its entries, then from the next cache line on the marks of their
// written blocks (written_blocks::words_for the entry count), which every process of the group
// sets.
struct hash_mapping {
    std::size_t marks_at, bytes;
};

constexpr hash_mapping hash_mapping_for(std::size_t entries, std::size_t entry_bytes) {
    const std::size_t marks_at = (entries * entry_bytes + 63) / 64 * 64;
    return {marks_at, marks_at + written_blocks::words_for(entries) * sizeof(std::uint64_t)};
}

enum mapping_access { CREATE_MAPPINGS, OPEN_MAPPINGS };

// Maps them all and hands them to the search. False when one is missing, which has been reported.
bool map_shared_tables(mapping_access access, const table_sizes& sizes, std::string_view magic);

// To standard error and "err.1". Returns false.
bool report_missing_tables();

}  // namespace morvane
