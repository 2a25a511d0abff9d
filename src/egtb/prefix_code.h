// The canonical prefix codes of compressed tablebase files: shorter codes come first, and codes of
// one length are in the order of their symbols. A code is therefore given by its lengths alone.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "egtb/bit_reader.h"

namespace morvane {

constexpr int MAX_CODE_LENGTH = 31;

// The first 2^RootBits entries are indexed by the next bits of the stream and hold
// 32 x symbol + length. Where the code is longer they hold -x instead, and one more bit chooses
// between the entries x and x + 1, which in turn hold a bare symbol or another -x.
template <int Symbols, int RootBits>
struct prefix_code {
    static constexpr int SYMBOLS = Symbols, ROOT_BITS = RootBits;

    std::array<std::int16_t, (1 << RootBits) + 2 * Symbols> entries;

    int decode(bit_reader& reader) const {
        int entry = entries[reader.peek(RootBits)];
        if (entry >= 0) [[likely]] {
            reader.skip(entry & MAX_CODE_LENGTH);
            return entry >> 5;
        }
        reader.skip(RootBits);
        while (entry < 0) entry = entries[-entry + reader.read(1)];
        return entry;
    }
};

// Fills the entries of a prefix_code from one length for each symbol, 0 for a symbol that does not
// occur. False unless the code is complete, or has at most one symbol, which then takes no bits.
bool build_decode_table(std::span<std::int16_t> table, std::span<const std::uint8_t> lengths,
                        int root_bits);

// Reads as many code lengths as there is room for. False when the stream is malformed.
bool read_code_lengths(bit_reader& reader, std::span<std::uint8_t> lengths);

}  // namespace morvane
