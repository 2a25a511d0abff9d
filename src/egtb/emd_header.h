// The header of a compressed (".emd") tablebase file. Numbers are big-endian.
//
//    0  identification text       70  w, log2 of the block size   76  00 40 01 f5
//   64  size of the header        71  24                          80  8 unused bytes for each block
//   68  unused                    72  number of blocks
//
// Then come, in fields of w bits, each block's size in the file, the last block's size once decoded
// and the 24 match distances; from the next byte the lengths of the block code; and in the header's
// last four bytes its checksum. The blocks follow without gaps.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "egtb/prefix_code.h"
#include "platform/disk_file.h"

namespace morvane {

constexpr int EMD_DISTANCES = 24, EMD_LENGTH_CODES = 32;

// A symbol is a literal byte, or from here on 32 x distance number + length code.
constexpr int EMD_FIRST_MATCH = 256;
using emd_block_code = prefix_code<EMD_FIRST_MATCH + EMD_DISTANCES * EMD_LENGTH_CODES, 13>;

struct emd_decode_info {
    emd_block_code decode_table;
    std::array<std::uint32_t, EMD_DISTANCES> distances;
    std::uint32_t block_size, last_block_size;       // once decoded
    std::uint32_t block_count;                       // at least 1
    std::unique_ptr<std::uint64_t[]> block_offsets;  // and the end of the last block
};

constexpr std::uint64_t decoded_size(const emd_decode_info& info) {
    return std::uint64_t{info.block_count - 1} * info.block_size + info.last_block_size;
}

// The low byte of an error is its class, which is all that the user is told.
enum emd_error_class : int { EMD_READ_ERROR = 2, EMD_OUT_OF_MEMORY = 5, EMD_FILE_BROKEN = 6 };

enum emd_error : int {
    EMD_OK = 0,
    EMD_FILE_TOO_SHORT = 174338,
    EMD_NOT_IDENTIFIED = 175106,
    EMD_BAD_SIZES = 177414,
    EMD_BAD_DISTANCE_COUNT = 178182,
    EMD_BAD_CONSTANT = 178950,
    EMD_NO_MEMORY_FOR_HEADER = 179717,
    EMD_HEADER_CUT_SHORT = 180997,
    EMD_BAD_CHECKSUM = 182790,
    EMD_NO_MEMORY_FOR_INFO = 184837,
    EMD_BAD_CODE_LENGTHS = 197382,
    EMD_UNUSABLE_CODE = 199174,
    EMD_NO_MEMORY_FOR_DECODER = 211973,
};

constexpr int class_of(emd_error error) { return error & 0xff; }

std::uint32_t emd_checksum(std::span<const std::uint8_t> bytes);

// `result` is empty after an error.
emd_error read_emd_header(std::unique_ptr<emd_decode_info>& result, const disk_file& file);

}  // namespace morvane
