/*
 * Turns an entry's index into a score through a fixed set of block buffers. read_egtb_score
 * settles the stored side and the width of an entry; read_egtb_cached_byte then looks for the
 * block in its side's bucket, or loads it from its extent into a free record or the oldest one.
 * Each block used becomes the newest. The records and lists are plain globals without a lock here,
 * so calls must not overlap, and init_egtb_cache has to come before a read can find anything.
 */
#include "egtb/block_cache.h"

#include <algorithm>
#include <new>
#include <optional>

#include "egtb/table_files.h"

namespace morvane {

// A record is either in the free list, or both in the list by age and in one bucket's chain.
struct egtb_cache_block {
    std::int32_t table, side;
    // Counted through the whole side, across its extents.
    std::uint32_t block;
    std::uint32_t filled;                   // bytes; a file's last block is short
    egtb_cache_block *lru_next, *lru_prev;  // next is older; it also links the free list
    egtb_cache_block *bucket_next, *bucket_prev;
    std::uint8_t* data;
};

namespace {

// A record and its buffer together cost exactly EGTB_CACHE_BLOCK_COST. With 8-byte pointers a
// record takes 56 bytes, which leaves a stride of 8228; a record of more than 92 would no longer
// leave room for a whole block.
constexpr std::size_t BUFFER_STRIDE = EGTB_CACHE_BLOCK_COST - sizeof(egtb_cache_block);
static_assert(BUFFER_STRIDE >= EGTB_BLOCK_BYTES);

constexpr std::uint32_t BLOCKS_PER_EXTENT = EGTB_EXTENT_BYTES / EGTB_BLOCK_BYTES;

std::unique_ptr<std::uint8_t[]> egtb_cache_memory;  // all the records, then all their buffers
std::size_t egtb_cache_blocks = 0;
egtb_cache_block* egtb_free_blocks = nullptr;
egtb_cache_block *egtb_lru_head = nullptr, *egtb_lru_tail = nullptr;

// The two kinds of doubly linked list.

using block_link = egtb_cache_block* egtb_cache_block::*;

// Next and Prev choose the pair of links to work on, so that one record can be in two lists at
// once.
template <block_link Next, block_link Prev>
struct block_list {
    static void push_front(egtb_cache_block*& head, egtb_cache_block& record) {
        record.*Prev = nullptr;
        record.*Next = head;
        if (head) head->*Prev = &record;
        head = &record;
    }

    // The record must be in this very list: one without a predecessor is taken for its head.
    static void remove(egtb_cache_block*& head, egtb_cache_block& record) {
        (record.*Prev ? record.*Prev->*Next : head) = record.*Next;
        if (record.*Next) record.*Next->*Prev = record.*Prev;
    }
};

using age_list = block_list<&egtb_cache_block::lru_next, &egtb_cache_block::lru_prev>;
using bucket_list = block_list<&egtb_cache_block::bucket_next, &egtb_cache_block::bucket_prev>;

// The side must be registered, for its slot is not checked here.
egtb_cache_block*& bucket_of(int table, int side, std::uint32_t block) {
    auto& buckets = egtb_files[table][side]->buckets;
    return buckets[block % buckets.size()];
}

// The record's table, side and block must be set by now, because they choose the bucket.
void link_as_newest(egtb_cache_block& record) {
    age_list::push_front(egtb_lru_head, record);
    if (!egtb_lru_tail) egtb_lru_tail = &record;
    bucket_list::push_front(bucket_of(record.table, record.side, record.block), record);
}

// The record must still have the key under which it was linked, or the head of a wrong bucket
// might be changed.
void unlink(egtb_cache_block& record) {
    if (egtb_lru_tail == &record) egtb_lru_tail = record.lru_prev;
    age_list::remove(egtb_lru_head, record);
    bucket_list::remove(bucket_of(record.table, record.side, record.block), record);
}

void add_to_free_list(egtb_cache_block& record) {
    record.lru_next = egtb_free_blocks;
    egtb_free_blocks = &record;
}

// A free record, or else the one unused for longest.
egtb_cache_block& take_record() {
    // Between reads each record is either free or in the list by age, so with at least one block
    // in the cache the tail is not null here.
    egtb_cache_block& record = egtb_free_blocks ? *egtb_free_blocks : *egtb_lru_tail;
    if (egtb_free_blocks)
        egtb_free_blocks = record.lru_next;
    else
        unlink(record);
    return record;
}

// Files.

void for_each_registered_side(auto visit) {
    for (const auto& sides : egtb_files)
        for (const egtb_side_slot& files : sides)
            if (files) visit(*files);
}

// The paths stay, so open_extent can open a file again when a block of it is next needed.
void close_egtb_files() {
    for_each_registered_side([](egtb_side_files& files) {
        for (egtb_extent& extent : files.extents) extent.file = {};
    });
}

bool open_extent(egtb_extent& extent) {
    const auto try_to_open = [&] {
        extent.file = disk_file::for_reading(extent.path.c_str());
        return static_cast<bool>(extent.file);
    };
    // Comes before the test of the path, since an extent whose path was cleared may still be open.
    if (extent.file) return true;
    if (extent.path.empty()) return false;
    if (try_to_open()) return true;
    close_egtb_files();  // the process may have too many open
    return try_to_open();
}

// Each of these tells how many bytes the block has.

std::optional<std::size_t> read_plain_block(const disk_file& file, std::uint64_t block,
                                            std::uint8_t* buffer) {
    const std::optional<std::uint64_t> size = file.size();
    if (!size) return std::nullopt;
    // The limit keeps the subtraction below from wrapping when the block lies past the end. In a
    // file of 20000 bytes, block 2 starts at 16384 and has 3616 bytes, and block 3 has none.
    const std::uint64_t start = std::min(block * EGTB_BLOCK_BYTES, *size);
    const std::size_t bytes = std::min(*size - start, EGTB_BLOCK_BYTES);
    if (!file.read(start, buffer, bytes)) return std::nullopt;
    return bytes;
}

std::optional<std::size_t> read_block(egtb_extent& extent, std::uint32_t block,
                                      std::uint8_t* buffer) {
    if (!open_extent(extent)) return std::nullopt;
    if (!extent.emd_info) return read_plain_block(extent.file, block, buffer);

    emd_decode_block& decoder = *egtb_decode_block;
    init_decode_block(decoder, {buffer, EGTB_BLOCK_BYTES});
    // read_emd_block sets expected_size, so it has to run first. The decoder writes straight into
    // the record's buffer.
    if (!read_emd_block(decoder, *extent.emd_info, extent.file, block) ||
        !decode_emd_block(decoder, *extent.emd_info, decoder.expected_size))
        return std::nullopt;
    return decoder.expected_size;
}

// An extent that fails is never opened again, but serves on for as long as it stays open.
egtb_cache_block* load_block(int table, int side, std::uint32_t block) {
    // Extents are numbered from 0. With n blocks to an extent, block n + 2 of a split side is
    // block 2 of extent 1.
    const std::uint32_t number = is_split(egtb_descs[table]) ? block / BLOCKS_PER_EXTENT : 0;
    egtb_extent& extent = egtb_files[table][side]->extents[number];

    // Taken out of its lists before the read, which overwrites the buffer; otherwise a failed read
    // would leave a damaged block to be found under the old key.
    egtb_cache_block& record = take_record();
    const std::optional<std::size_t> filled =
        read_block(extent, block - number * BLOCKS_PER_EXTENT, record.data);
    if (!filled) {
        extent.path.clear();
        add_to_free_list(record);
        return nullptr;
    }
    record.table = table;
    record.side = side;
    record.block = block;
    record.filled = static_cast<std::uint32_t>(*filled);
    return &record;
}

// Values.

// The signed byte at this offset of a side's data.
std::optional<int> read_egtb_cached_byte(int table, int side, std::uint64_t offset) {
    const auto block = static_cast<std::uint32_t>(offset / EGTB_BLOCK_BYTES);
    egtb_cache_block* record = bucket_of(table, side, block);
    while (record && record->block != block) record = record->bucket_next;

    // A hit is unlinked too, so that link_as_newest can put it at the front in either case.
    if (record)
        unlink(*record);
    else
        record = load_block(table, side, block);
    if (!record) return std::nullopt;
    link_as_newest(*record);

    const std::size_t position = offset % EGTB_BLOCK_BYTES;
    if (position >= record->filled) return std::nullopt;
    return static_cast<std::int8_t>(record->data[position]);
}

// The low byte comes first and is masked because it is returned signed; the high byte gives the
// sign. The bytes 0xfe and 0x7f make 127 * 256 + 254 = 32766, a mate in 1. As blocks have an even
// size, both bytes are in the same one.
egtb_score read_wide_entry(int table, int side, std::uint64_t index) {
    const std::optional<int> low = read_egtb_cached_byte(table, side, 2 * index);
    if (!low) return EGTB_NO_VALUE;
    const std::optional<int> high = read_egtb_cached_byte(table, side, 2 * index + 1);
    return high ? *high * 256 + (*low & 0xff) : EGTB_NO_VALUE;
}

// A byte counts to a mate in 126. The two lowest bytes stand for one move more.
constexpr int BYTE_BIAS = EGTB_MATE - 127;

// The bias is 32640, so 126 becomes 32766, a mate in 1, and 1 becomes 32641, a mate in 126. For
// the side being mated, -126 becomes -32766, which is mate on the board. -127 and -128 become
// -32640 and 32640, both for n = 127.
constexpr egtb_score score_of_byte(int entry) {
    switch (entry) {
        case 0: return 0;
        case 127: return EGTB_NO_VALUE;
        case -127: return -BYTE_BIAS;
        case -128: return BYTE_BIAS;
        default: return entry > 0 ? entry + BYTE_BIAS : entry - BYTE_BIAS;
    }
}

// Seven losses of kppkp are yet another move longer, for which no byte is left.
bool is_too_long_for_a_byte(int table, int side, std::uint64_t index) {
    constexpr int KPPKP = 36;
    // Must stay in ascending order for the binary search.
    constexpr std::uint64_t INDICES[] = {56802428, 56811076, 56849992, 56858640,
                                         59592489, 67775659, 71071628};
    return table == KPPKP && side == 1 && std::ranges::binary_search(INDICES, index);
}

}  // namespace

bool init_egtb_cache(std::size_t bytes) {
    egtb_cache_memory.reset();
    if (bytes >= sizeof(egtb_cache_block))
        egtb_cache_memory.reset(new (std::nothrow) std::uint8_t[bytes]);
    egtb_cache_blocks = egtb_cache_memory ? bytes / EGTB_CACHE_BLOCK_COST : 0;
    // Needed even when the allocation failed, because the lists and buckets still point into the
    // memory just released.
    reset_egtb_cache();
    return egtb_cache_memory != nullptr;
}

void reset_egtb_cache() {
    close_egtb_files();
    for_each_registered_side([](egtb_side_files& files) { files.buckets = {}; });
    egtb_free_blocks = egtb_lru_head = egtb_lru_tail = nullptr;

    const std::size_t first_buffer = egtb_cache_blocks * sizeof(egtb_cache_block);
    // Counting down leaves record 0 at the front of the free list, so the records are first used
    // in order of address.
    for (std::size_t i = egtb_cache_blocks; i-- > 0;) {
        auto* record = new (&egtb_cache_memory[i * sizeof(egtb_cache_block)]) egtb_cache_block{};
        record->data = &egtb_cache_memory[first_buffer + i * BUFFER_STRIDE];
        add_to_free_list(*record);
    }
}

egtb_score read_egtb_score(int table, int side, std::uint64_t index) {
    const egtb_desc& desc = egtb_descs[table];
    // Comes first because both the files and the length are looked up by the stored side.
    side = stored_side(desc, side);
    if (egtb_cache_blocks == 0 || !egtb_files[table][side] || index >= desc.length[side])
        return EGTB_NO_VALUE;

    if (entry_bytes(desc) == 2) return read_wide_entry(table, side, index);
    // This is n = 128, one more than the byte -127 can express.
    if (is_too_long_for_a_byte(table, side, index)) return 128 - EGTB_MATE;
    const std::optional<int> entry = read_egtb_cached_byte(table, side, index);
    return entry ? score_of_byte(*entry) : EGTB_NO_VALUE;
}

}  // namespace morvane
