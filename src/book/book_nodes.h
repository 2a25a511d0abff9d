// "dat": the nodes, and the chains in which they hold a position's moves. New and changed nodes
// stay in memory until they are saved.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_format.h"
#include "platform/disk_file.h"

namespace morvane {

inline disk_file dat_file;

// A copy of a node, and where it belongs.
struct book_node {
    std::uint32_t index;
    dat_entry entry;
};

// Starts afresh on this file and forgets what was not saved.
void adopt_nodes(disk_file file);

// Fails when there is no such node or when it is another position's.
std::optional<book_node> read_dat_entry(std::uint32_t index, position_id id);

// The moves in a node and its continuations, in order.
std::optional<std::vector<std::string>> read_stored_moves(book_node node);

constexpr int MOVE_IS_STORED = -1;

// Walks `node` along its chain in search of the move. Gives MOVE_IS_STORED, or else the first free
// slot of `node`, which is then the last of the chain.
std::optional<int> find_move_in_position(book_node& node, std::string_view move);

// Changing.

// Counts the nodes in the file, so that new ones get the indexes behind them.
std::optional<std::uint32_t> count_saved_nodes();

book_node create_dat_entry(position_id id);
void write_dat_entry(const book_node& node);

// Adds a move where find_move_in_position found room; the link slot gets a continuation node.
void store_move(book_node last, int free_slot, std::string_view move);

std::size_t unsaved_node_count();

// The steps of saving. Appended nodes mean nothing until the index or an old node points at them.
bool append_new_nodes();
void take_back_new_nodes();
bool rewrite_changed_nodes();

}  // namespace morvane
