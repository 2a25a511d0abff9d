/*
 * Reads the header of a compressed file and turns it into what the block decoder needs: block
 * offsets, match distances and a decode table. The fixed part comes first, because it gives the
 * size of the whole header, which is then read in one piece. The checksum is tested before the
 * variable part is parsed. The caller's result is set only when every step has succeeded, and is
 * empty otherwise.
 */
#include "egtb/emd_header.h"

#include <algorithm>
#include <limits>
#include <new>

namespace morvane {
namespace {

using byte_view = std::span<const std::uint8_t>;

// The fixed part is the identification and 16 bytes of numbers, in fields of 32, 16, 8, 8, 32 and
// 32 bits.
constexpr std::size_t FIXED_BYTES = 80, BLOCK_RECORD_BYTES = 8, CHECKSUM_BYTES = 4;
constexpr std::size_t IDENTIFICATION_BYTES = 64, PRINTABLE_BYTES = 58;
constexpr std::array<std::uint8_t, 6> IDENTIFICATION_END = {'\r', '\n', 0, 0, 0, 0};
constexpr std::uint32_t HEADER_CONSTANT = 0x004001f5;
constexpr int MAX_FIELD_BITS = 16;

// The polynomial goes in when the bit shifted out is 0, the reverse of the usual CRC.
constexpr auto emd_checksum_table = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < table.size(); ++i) {
        std::uint32_t sum = i;
        for (int bit = 0; bit < 8; ++bit) sum = sum >> 1 ^ (sum & 1 ? 0 : 0xedb88320);
        table[i] = sum;
    }
    return table;
}();

// What the first 80 bytes say about the rest.
struct header_shape {
    std::uint32_t size;
    int field_bits;
    std::uint32_t block_count;

    std::uint64_t fields_at() const { return FIXED_BYTES + BLOCK_RECORD_BYTES * block_count; }
    // The fields are a size for each block, one more for the last block's decoded size, and the
    // distances. They are packed without gaps and rounded up to a whole byte: 5 fields of 13 bits
    // are 65 bits and take 9 bytes.
    std::uint64_t code_lengths_at() const {
        const std::uint64_t fields = std::uint64_t{block_count} + 1 + EMD_DISTANCES;
        return fields_at() + (fields * field_bits + 7) / 8;
    }
};

// The wording is not checked; the checksum covers it.
bool is_identification(byte_view text) {
    return std::ranges::all_of(text.first(PRINTABLE_BYTES),
                               [](std::uint8_t c) { return c >= ' ' && c <= '~'; }) &&
           std::ranges::equal(text.subspan(PRINTABLE_BYTES), IDENTIFICATION_END);
}

emd_error read_shape(header_shape& shape, const disk_file& file) {
    std::array<std::uint8_t, FIXED_BYTES> storage;
    if (!file.read(0, &storage)) return EMD_FILE_TOO_SHORT;
    const byte_view fixed = storage;
    if (!is_identification(fixed.first(IDENTIFICATION_BYTES))) return EMD_NOT_IDENTIFIED;

    bit_reader reader(fixed.subspan(IDENTIFICATION_BYTES));
    shape.size = reader.read(32);
    // Not used, but it must be consumed to reach the next field.
    reader.read(16);
    shape.field_bits = static_cast<int>(reader.read(8));
    const std::uint32_t distance_count = reader.read(8);
    shape.block_count = reader.read(32);

    // The lower limit also keeps parse_header from subtracting the checksum's bytes from a smaller
    // size.
    if (shape.field_bits > MAX_FIELD_BITS || shape.size < FIXED_BYTES + CHECKSUM_BYTES ||
        shape.size > std::numeric_limits<std::int32_t>::max())
        return EMD_BAD_SIZES;
    if (distance_count != EMD_DISTANCES) return EMD_BAD_DISTANCE_COUNT;
    return reader.read(32) == HEADER_CONSTANT ? EMD_OK : EMD_BAD_CONSTANT;
}

void read_fields(emd_decode_info& info, const header_shape& shape, byte_view fields) {
    info.block_size = 1U << shape.field_bits;
    info.block_count = shape.block_count;

    bit_reader reader(fields);
    const auto read_size = [&] {
        const std::uint32_t size = reader.read(shape.field_bits);
        // A full block's size does not fit the field, so 0 stands for it: with 13 bits the largest
        // number is 8191, and 0 means 8192.
        return size == 0 ? info.block_size : size;
    };
    // The blocks follow the header directly. With a header of 1000 bytes and sizes of 300 and 0 in
    // fields of 13 bits, the offsets are 1000, 1300 and 9492; the extra one at the end gives the
    // last block its length.
    info.block_offsets[0] = shape.size;
    for (std::uint32_t block = 0; block < info.block_count; ++block)
        info.block_offsets[block + 1] = info.block_offsets[block] + read_size();
    info.last_block_size = read_size();
    // A 0 stays 0 here, and expand_emd_block rejects a match that uses it.
    for (std::uint32_t& distance : info.distances) distance = reader.read(shape.field_bits);
}

emd_error read_block_code(emd_block_code& code, byte_view stream) {
    bit_reader reader(stream);
    std::array<std::uint8_t, emd_block_code::SYMBOLS> lengths;
    // Past the end the reader supplies zeros, which could pass for lengths, hence the second test.
    if (!read_code_lengths(reader, lengths) || reader.overran()) return EMD_BAD_CODE_LENGTHS;
    return build_decode_table(code.entries, lengths, code.ROOT_BITS) ? EMD_OK : EMD_UNUSABLE_CODE;
}

emd_error parse_header(std::unique_ptr<emd_decode_info>& result, const header_shape& shape,
                       byte_view header) {
    const byte_view body = header.first(header.size() - CHECKSUM_BYTES);
    if (emd_checksum(body) != bit_reader(header.last(CHECKSUM_BYTES)).read(32))
        return EMD_BAD_CHECKSUM;
    // Must precede the allocation and both subspan calls: it bounds the block count by the
    // header's real size and keeps the offsets within the body. A count of 0 would leave no last
    // block.
    if (shape.block_count == 0 || shape.code_lengths_at() > body.size()) return EMD_BAD_SIZES;

    std::unique_ptr<emd_decode_info> info(new (std::nothrow) emd_decode_info);
    if (info) info->block_offsets.reset(new (std::nothrow) std::uint64_t[shape.block_count + 1]);
    if (!info || !info->block_offsets) return EMD_NO_MEMORY_FOR_INFO;

    read_fields(*info, shape, body.subspan(shape.fields_at()));
    const emd_error error =
        read_block_code(info->decode_table, body.subspan(shape.code_lengths_at()));
    if (error == EMD_OK) result = std::move(info);
    return error;
}

}  // namespace

std::uint32_t emd_checksum(std::span<const std::uint8_t> bytes) {
    // The sum starts at 0 and is not inverted at the end.
    std::uint32_t sum = 0;
    for (const std::uint8_t byte : bytes) sum = emd_checksum_table[(sum ^ byte) & 0xff] ^ sum >> 8;
    return sum;
}

emd_error read_emd_header(std::unique_ptr<emd_decode_info>& result, const disk_file& file) {
    result.reset();
    header_shape shape{};
    if (const emd_error error = read_shape(shape, file)) return error;

    // Asked before allocating, because a damaged size may be anything up to 2 GB.
    if (file.size() < shape.size) return EMD_HEADER_CUT_SHORT;
    const std::unique_ptr<std::uint8_t[]> image(new (std::nothrow) std::uint8_t[shape.size]);
    if (!image) return EMD_NO_MEMORY_FOR_HEADER;

    if (!file.read(0, image.get(), shape.size)) return EMD_HEADER_CUT_SHORT;
    return parse_header(result, shape, {image.get(), shape.size});
}

}  // namespace morvane
