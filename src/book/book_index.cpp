/*
 * Finds a position's node by binary search in the sorted part of the file, then in a hash table of
 * all other entries. Both are filled from the file on demand. A new entry goes into the table at
 * once, so that lookups see it, and into a list that waits to be saved. Saving calls
 * append_new_entries first and publish_new_entries second; the first keeps the list because the
 * second still needs its size.
 */
#include "book/book_index.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "book/failure.h"

namespace morvane {
namespace {

constexpr std::uint32_t BLOCK_ENTRIES = 256;
constexpr std::size_t MAX_CACHED_BLOCKS = 8192;  // 32 MiB

using entry_block = std::array<idx_entry, BLOCK_ENTRIES>;

struct id_hash {
    std::size_t operator()(position_id id) const noexcept { return id.key ^ id.flags; }
};

// The blocks of the sorted part that binary searches have touched.
std::unordered_map<std::uint32_t, entry_block> sorted_blocks;

// All other entries, read when a position is first missed in the sorted part.
std::unordered_map<position_id, std::uint32_t, id_hash> unsorted_tail;
bool tail_is_loaded = false;

std::vector<idx_entry> new_entries;

// A new book has sorted nothing, yet its first entry is as good as sorted.
std::uint32_t searchable_count() { return std::max(idx_header.sorted_count, 1u); }

// The pointer is good until the next call, which may empty the cache. Null means that the block
// could not be read.
const idx_entry* sorted_entry(std::uint32_t entry) {
    // Blocks begin at multiples of 256: entry 300 lies in the block from 256 on, at place 44.
    const std::uint32_t first = entry - entry % BLOCK_ENTRIES;
    auto cached = sorted_blocks.find(first);
    if (cached == sorted_blocks.end()) {
        entry_block block{};
        // The last block may be short: with 300 searchable entries the second one holds 44.
        const std::uint32_t count = std::min(BLOCK_ENTRIES, searchable_count() - first);
        if (!idx_file.read(entry_offset(first), block.data(), count)) return nullptr;
        // Clearing comes before the emplace, so that the block just read survives it.
        if (sorted_blocks.size() == MAX_CACHED_BLOCKS) sorted_blocks.clear();
        cached = sorted_blocks.emplace(first, block).first;
    }
    return &cached->second[entry - first];
}

// Visits the saved entries from `first` on; false when they cannot all be read.
bool for_entries_from(std::uint32_t first, auto visit) {
    entry_block block;
    while (first < idx_header.entry_count) {
        const std::uint32_t count = std::min(BLOCK_ENTRIES, idx_header.entry_count - first);
        if (!idx_file.read(entry_offset(first), block.data(), count)) return false;
        // The visitor is passed on by value, so it must keep its results outside itself, as `note`
        // does by reference.
        std::for_each_n(block.begin(), count, visit);
        first += count;
    }
    return true;
}

// An id that is already there keeps its first node, so reading the tail again after a failure does
// no harm.
void add_to_tail(const idx_entry& entry) { unsorted_tail.emplace(id_of(entry), entry.dat_index); }

}  // namespace

std::optional<index_header> read_index_header(const disk_file& file) {
    index_header header;
    if (!file.read(0, &header)) return std::nullopt;
    header.entry_count = std::max(header.entry_count, 1u);  // the initial position is always there
    // More sorted entries than entries would make the subtraction in unsorted_entry_count wrap
    // around.
    if (header.entries_offset != sizeof(index_header) || header.first_sorted != 0 ||
        header.sorted_count > header.entry_count)
        return std::nullopt;
    return header;
}

void adopt_index(disk_file file, const index_header& header) {
    idx_file = std::move(file);
    idx_header = header;
    sorted_blocks.clear();
    unsorted_tail.clear();
    tail_is_loaded = false;
    new_entries.clear();
}

std::optional<std::uint32_t> find_position(position_id id) {
    for (std::uint32_t low = 0, end = searchable_count(); low < end;) {
        // This is the lower middle; the - 1 cannot wrap because low < end. Between 0 and 10 it
        // probes entry 4, and a greater id leaves 5 to 9.
        const std::uint32_t middle = low + (end - low - 1) / 2;
        const idx_entry* entry = sorted_entry(middle);
        if (!entry) return fail("find_position() 02\n");
        if (id == id_of(*entry)) return entry->dat_index;
        if (id < id_of(*entry)) {
            end = middle;
        } else {
            low = middle + 1;
        }
    }

    // A failed reading leaves the flag false, so the next miss reads the tail again from its
    // start.
    if (!tail_is_loaded) tail_is_loaded = for_entries_from(idx_header.sorted_count, add_to_tail);
    if (!tail_is_loaded) return fail("find_position() 04\n");
    const auto found = unsorted_tail.find(id);
    return found == unsorted_tail.end() ? NOT_IN_BOOK : found->second;
}

void create_idx_entry(position_id id, std::uint32_t dat_index) {
    add_to_tail(new_entries.emplace_back(idx_entry{dat_index, id.flags, id.key}));
}

std::size_t unsorted_entry_count() {
    return idx_header.entry_count - idx_header.sorted_count + new_entries.size();
}

bool check_index(std::uint32_t node_count) {
    std::uint32_t last_node = 0;
    const auto note = [&](const idx_entry& entry) {
        last_node = std::max(last_node, entry.dat_index);
    };
    if (!for_entries_from(0, note)) return fail("find_position() 04\n");
    // With 10 nodes the highest index allowed is 9.
    if (last_node >= node_count) return fail("read_dat_entry() 01\n");
    return true;
}

bool append_new_entries() {
    if (new_entries.empty()) return true;
    // Whatever lies behind the counted entries was left by a run that did not finish.
    const std::uint64_t end = entry_offset(idx_header.entry_count);
    if (idx_file.resize(end) && idx_file.write(end, new_entries.data(), new_entries.size()) &&
        idx_file.sync())
        return true;
    // The resize may set errno itself, so the number of the first failure is kept for the log.
    const int error_number = errno;
    idx_file.resize(end);
    return fail(error_number, "create_idx_entry() 02\n");
}

bool publish_new_entries() {
    if (new_entries.empty()) return true;
    // The new entries join the unsorted part. sorted_count stays as it is, so the cached blocks
    // remain valid.
    idx_header.entry_count += static_cast<std::uint32_t>(new_entries.size());
    new_entries.clear();
    if (!idx_file.write(0, &idx_header) || !idx_file.sync()) return fail("create_idx_entry() 02\n");
    return true;
}

}  // namespace morvane
