#include "egtb/block_decoder.h"

#include <algorithm>
#include <new>

namespace morvane {
namespace {

// The codes up to this one are the lengths 1 to 15; each further code has one more extra bit.
constexpr int LAST_DIRECT_LENGTH_CODE = 14;

std::size_t read_match_length(bit_reader& reader, int length_code) {
    const int extra_bits = length_code - LAST_DIRECT_LENGTH_CODE;
    if (extra_bits <= 0) return length_code + 1;
    return (1U << extra_bits) + LAST_DIRECT_LENGTH_CODE + reader.read(extra_bits);
}

// Works on copies of the state: any byte written might be part of it, for all the compiler knows.
bool expand_emd_block(const emd_decode_info& info, emd_decode_block& block, std::size_t end) {
    const std::span<std::uint8_t> output = block.output;
    bit_reader reader = block.reader;
    std::size_t cursor = block.cursor, source = block.copy_source, pending = block.pending;

    while (cursor < end) {
        if (pending == 0) {
            const int symbol = info.decode_table.decode(reader);
            if (symbol < EMD_FIRST_MATCH) {
                output[cursor++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            const int match = symbol - EMD_FIRST_MATCH;
            const std::size_t distance = info.distances[match / EMD_LENGTH_CODES];
            if (distance == 0 || distance > cursor) return false;
            source = cursor - distance;
            pending = read_match_length(reader, match % EMD_LENGTH_CODES);
        }
        // Byte by byte, so that a match longer than its distance repeats what it has just written.
        const std::size_t stop = std::min(cursor + pending, end);
        pending -= stop - cursor;
        while (cursor < stop) output[cursor++] = output[source++];
    }

    block.reader = reader;
    block.cursor = cursor;
    block.copy_source = source;
    block.pending = pending;
    return !reader.overran();
}

}  // namespace

emd_error new_decode_block(std::unique_ptr<emd_decode_block>& slot) {
    slot.reset(new (std::nothrow) emd_decode_block{});
    return slot ? EMD_OK : EMD_NO_MEMORY_FOR_DECODER;
}

bool read_emd_block(emd_decode_block& block, const emd_decode_info& info, const disk_file& file,
                    std::uint32_t number) {
    if (number >= info.block_count) return false;
    const std::size_t expected =
        number == info.block_count - 1 ? info.last_block_size : info.block_size;
    const std::size_t length = info.block_offsets[number + 1] - info.block_offsets[number];
    if (expected > block.output.size() || length > block.input.size()) return false;

    const bool stored = length == expected;
    const auto bytes = (stored ? block.output : std::span(block.input)).first(length);
    block.expected_size = expected;
    block.cursor = stored ? length : 0;
    block.pending = 0;
    block.reader = bit_reader(bytes);
    return file.read(info.block_offsets[number], bytes.data(), length);
}

bool decode_emd_block(emd_decode_block& block, const emd_decode_info& info, std::size_t size) {
    return size >= 1 && size <= block.expected_size && expand_emd_block(info, block, size);
}

}  // namespace morvane
