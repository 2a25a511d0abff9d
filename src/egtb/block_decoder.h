// Reading and decoding one block of a compressed file. A block is a stream of literal bytes and of
// matches that repeat earlier bytes of the same block; one that would not shrink is stored as it
// is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "egtb/emd_header.h"

namespace morvane {

// Tables are read and cached in blocks of this size, whether their files are compressed or not.
constexpr std::size_t EGTB_BLOCK_BYTES = 8192;

// A block on its way from the file to the output buffer.
struct emd_decode_block {
    std::span<std::uint8_t> output;
    std::size_t cursor;         // bytes of output so far
    std::size_t expected_size;  // of the whole block
    bit_reader reader;
    std::size_t copy_source, pending;  // a match not yet copied to its end
    std::array<std::uint8_t, EGTB_BLOCK_BYTES> input;
};

emd_error new_decode_block(std::unique_ptr<emd_decode_block>& slot);

inline void init_decode_block(emd_decode_block& block, std::span<std::uint8_t> output) {
    block.output = output;
}

// False when there is no such block, or it cannot be read or would not fit the output.
bool read_emd_block(emd_decode_block& block, const emd_decode_info& info, const disk_file& file,
                    std::uint32_t number);

// Goes on until the first `size` bytes of the block are in the output, and writes no others.
// False when the block is malformed.
bool decode_emd_block(emd_decode_block& block, const emd_decode_info& info, std::size_t size);

}  // namespace morvane
