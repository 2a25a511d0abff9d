// "idx": from a position to its node. What has been read of the file is kept in memory, and so are
// new entries until they are saved.
#pragma once

#include <optional>

#include "book/book_format.h"
#include "platform/disk_file.h"

namespace morvane {

inline disk_file idx_file;

// As the file had it when it was last read or written: entries not yet saved are not counted.
inline index_header idx_header;

// The file's header, if it can be read and makes sense.
std::optional<index_header> read_index_header(const disk_file& file);

// Starts afresh on this file and forgets all that was known of the one before.
void adopt_index(disk_file file, const index_header& header);

constexpr std::uint32_t NOT_IN_BOOK = 0x7fffffff;

// The position's head node or NOT_IN_BOOK; nothing when the index cannot be read.
std::optional<std::uint32_t> find_position(position_id id);

// For a position that find_position has just missed.
void create_idx_entry(position_id id, std::uint32_t dat_index);

// Saved or not.
std::size_t unsorted_entry_count();

// Reads the whole index to see that it is all there and points only at nodes below the count.
bool check_index(std::uint32_t node_count);

// Saving takes two steps: the appended entries mean nothing until the header counts them.
bool append_new_entries();
bool publish_new_entries();

}  // namespace morvane
