// Writes the compressed tablebase format. It shares no code or constant with the decoder.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The most significant bit comes first, and the last byte is filled up with zeros.
class bit_writer {
public:
    bit_writer& put(std::uint64_t field, int bits);
    const std::string& bytes() const { return written; }

private:
    std::string written;
    int free_bits = 0;
};

// One length for each symbol; 0 for a symbol that does not occur.
using code_lengths = std::vector<std::uint8_t>;

void put_code_lengths(bit_writer& out, const code_lengths& lengths);

// What a header says, for tests that make up their own blocks.
struct emd_layout {
    int field_bits = 13;
    std::vector<std::uint32_t> block_sizes;  // in the file
    std::uint32_t last_block_size = 8192;    // once decoded
    std::array<std::uint32_t, 24> distances = {1,   2,   3,   4,   6,   7,   8,    9,
                                               47,  48,  55,  58,  59,  60,  61,   62,
                                               122, 183, 376, 384, 427, 488, 3660, 3721};
    code_lengths lengths = code_lengths(1024);
};

std::string emd_header(const emd_layout& layout);

// Makes the checksum right again after the header of a file was tampered with.
void seal_emd_header(std::string& file, std::size_t header_size);

// The whole file for a table's bytes.
std::string emd_file(std::string_view data, int field_bits = 13);

}  // namespace morvane
