// Reads bytes as a stream of bits, the most significant first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace morvane {

// Past its end the stream goes on with zeros, so a reader asks overran() once, when it is done.
// A field has 0 to 32 bits.
class bit_reader {
public:
    bit_reader() = default;
    explicit bit_reader(std::span<const std::uint8_t> stream) : bytes(stream) {}

    std::uint32_t peek(int bits) {
        if (bit_count < bits) refill();
        return bit_window >> 32 >> (32 - bits);
    }

    // No more than were just looked at.
    void skip(int bits) {
        bit_window <<= bits;
        bit_count -= bits;
    }

    std::uint32_t read(int bits) {
        const std::uint32_t field = peek(bits);
        skip(bits);
        return field;
    }

    bool overran() const { return 8 * input_pos - bit_count > 8 * bytes.size(); }

private:
    void refill() {
        for (; bit_count <= 56; bit_count += 8, ++input_pos)
            if (input_pos < bytes.size())
                bit_window |= std::uint64_t{bytes[input_pos]} << (56 - bit_count);
    }

    std::span<const std::uint8_t> bytes;
    std::size_t input_pos = 0;
    std::uint64_t bit_window = 0;  // the top bit is the next
    int bit_count = 0;
};

}  // namespace morvane
