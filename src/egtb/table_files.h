// The files that were found for each side of each table. Registration fills these records, and the
// block cache reads through them.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "egtb/block_decoder.h"
#include "egtb/catalogue.h"

namespace morvane {

constexpr int EGTB_MAX_EXTENTS = 18;
constexpr std::uint64_t EGTB_EXTENT_BYTES = std::uint64_t{1} << 31;

constexpr bool is_split(const egtb_desc& desc) { return (desc.flags & EGTB_SPLIT) != 0; }
constexpr int entry_bytes(const egtb_desc& desc) { return desc.flags & EGTB_16BIT ? 2 : 1; }
constexpr int stored_sides(const egtb_desc& desc) { return desc.flags & EGTB_SYMMETRIC ? 1 : 2; }

// The side whose files hold the positions of `side`.
constexpr int stored_side(const egtb_desc& desc, int side) {
    return desc.flags & EGTB_SYMMETRIC ? 0 : side;
}

constexpr int extent_count(const egtb_desc& desc, int side) {
    if (!is_split(desc)) return 1;
    return static_cast<int>(desc.length[side] * entry_bytes(desc) / EGTB_EXTENT_BYTES) + 1;
}

// One file. A side that is not split has only extent 0.
struct egtb_extent {
    std::string path;                           // empty when not found, and after a failed read
    disk_file file;                             // opened when first needed
    std::unique_ptr<emd_decode_info> emd_info;  // none for a plain file
};

struct egtb_cache_block;

struct egtb_side_files {
    std::array<egtb_extent, EGTB_MAX_EXTENTS> extents;
    std::array<egtb_cache_block*, 32> buckets{};  // the side's cached blocks, chained by number

    // For a record placed in memory from alloc_or_exit.
    struct release {
        void operator()(egtb_side_files* files) const {
            std::destroy_at(files);
            std::free(files);
        }
    };
};

using egtb_side_slot = std::unique_ptr<egtb_side_files, egtb_side_files::release>;

// [table][stored side]; empty for a side of which no file was found.
inline std::array<std::array<egtb_side_slot, 2>, EGTB_TABLE_COUNT + 1> egtb_files;

// All compressed files share it. It exists once one of them is registered.
inline std::unique_ptr<emd_decode_block> egtb_decode_block;

}  // namespace morvane
