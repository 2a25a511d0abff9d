// The records of the book's two files, which are read and written as they lie in memory.
#pragma once

#include <array>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>

#include "book/book_pos.h"

namespace morvane {

static_assert(std::endian::native == std::endian::little);

// What identifies a position. The index ascends in this order.
struct position_id {
    std::uint64_t key;
    std::uint32_t flags;

    auto operator<=>(const position_id&) const = default;
};

constexpr position_id id_of(const auto& record) { return {record.key, record.flags}; }

// "idx" is this header and one entry for each position.
struct index_header {
    std::uint32_t entry_count = 0;
    std::uint32_t entries_offset = 16;
    std::uint32_t first_sorted = 0;
    std::uint32_t sorted_count = 0;  // the entries behind these are in the order of their creation

    bool operator==(const index_header&) const = default;
};

struct idx_entry {
    std::uint32_t dat_index;  // the position's head node
    std::uint32_t flags;
    std::uint64_t key;
};
static_assert(sizeof(index_header) == 16 && sizeof(idx_entry) == 16);

constexpr std::uint64_t entry_offset(std::uint64_t entry) {
    return sizeof(index_header) + entry * sizeof(idx_entry);
}

// How the imported games that went through a position ended.
struct game_counters {
    std::int32_t white_wins, black_wins, draws;
    std::array<std::int32_t, 3> reserved;
};

// Coordinate text ended by a zero byte; empty when the first byte is zero.
using stored_move = std::array<char, 6>;

// The last slot of a node holds no move. It is empty, or this mark and the index of the node that
// continues the position's moves.
constexpr int LINK_SLOT = 2;
constexpr char LINK_MARK = '!';

// "dat" is an array of these nodes. Only the counters of a position's head node count.
struct dat_entry {
    std::uint64_t key;
    std::uint32_t flags;
    game_counters games{};
    std::array<stored_move, 3> move_slots{};
    std::uint16_t reserved = 0;
};
static_assert(sizeof(dat_entry) == 56 && offsetof(dat_entry, move_slots) == 36);

constexpr std::uint32_t ROOT_NODE = 0;  // the initial position

constexpr std::uint64_t node_offset(std::uint64_t node) { return node * sizeof(dat_entry); }

}  // namespace morvane
