/*
 * Reads the code lengths of a prefix code from a compressed stream and turns such lengths into the
 * table that prefix_code::decode walks. read_code_lengths takes one of three forms: all zero,
 * plain or coded. The coded form first reads the lengths of two small codes through
 * read_code_lengths itself, builds both with build_decode_table, and decodes the real list with
 * them. Nothing is kept between calls, and malformed input comes back as false.
 */
#include "egtb/prefix_code.h"

#include <algorithm>

namespace morvane {
namespace {

// A long list of lengths is itself written with two small codes, one for values and one for runs.
using small_code = prefix_code<64, 8>;
// 2 x 64 = 128, just the lengths of both small codes together. Reading those therefore takes the
// plain form, and the recursion ends after one level.
constexpr std::size_t LONGEST_PLAIN_LIST = std::size_t{2} * small_code::SYMBOLS;

// Symbols up to 1023 fit: 1023 x 32 + 31 = 32767. Symbol 1024 would give a negative entry, which
// decode takes for a link.
constexpr std::int16_t root_entry(std::ptrdiff_t symbol, int length) {
    return static_cast<std::int16_t>(symbol << 5 | length);
}

// Whether every long enough string of bits begins with exactly one code.
bool is_complete(std::span<const std::uint8_t> lengths) {
    // A code of length n covers 2^(31 - n) of the 2^31 strings of 31 bits. Lengths 1, 2, 2 give
    // 2^30 + 2^29 + 2^29, the whole.
    constexpr std::uint64_t WHOLE = std::uint64_t{1} << MAX_CODE_LENGTH;
    std::uint64_t covered = 0;
    for (const int length : lengths)
        if (length != 0) covered += WHOLE >> length;
    return covered == WHOLE;
}

// A complete code has fewer forks than symbols, so the pairs cannot run out.
void enter_complete_code(std::span<std::int16_t> table, std::span<const std::uint8_t> lengths,
                         int root_bits) {
    // 0 marks a fork that has no pair of entries yet.
    std::ranges::fill(table, 0);
    int free_pair = 1 << root_bits;
    const auto enter_long_code = [&](std::uint32_t code, int length, int symbol) {
        // With 8 root bits, the ten-bit code 1111111101 starts at entry 255, which links to the
        // pair 256; bit 0 leads to 256, which links to 258, and bit 1 puts the symbol in 259.
        std::size_t at = code >> (length - root_bits);
        for (int bit = length - root_bits - 1; bit >= 0; --bit) {
            if (table[at] == 0) {
                table[at] = static_cast<std::int16_t>(-free_pair);
                free_pair += 2;
            }
            at = -table[at] + (code >> bit & 1);
        }
        table[at] = static_cast<std::int16_t>(symbol);
    };

    // Lengths 1, 2, 2 give the codes 0, 10 and 11: one up after a symbol, doubled for the next
    // length.
    std::uint32_t code = 0;
    for (int length = 1; length <= MAX_CODE_LENGTH; ++length, code *= 2) {
        for (int symbol = 0; symbol < std::ssize(lengths); ++symbol) {
            if (lengths[symbol] != length) continue;
            // A short code owns all root entries that begin with it: 101 with 8 root bits fills
            // 160 to 191.
            if (const int spare = root_bits - length; spare >= 0)
                std::ranges::fill(table.subspan(code << spare, 1U << spare),
                                  root_entry(symbol, length));
            else
                enter_long_code(code, length, symbol);
            ++code;
        }
    }
}

// Fills the first `run` of the lengths that are left.
bool append_run(std::span<std::uint8_t>& left, std::uint32_t value, std::uint64_t run) {
    if (run > left.size()) return false;
    std::ranges::fill(left.first(run), static_cast<std::uint8_t>(value));
    left = left.subspan(run);
    return true;
}

bool read_plain_lengths(bit_reader& reader, std::span<std::uint8_t> left) {
    const int width = static_cast<int>(reader.read(5));
    while (!left.empty()) {
        const std::uint32_t value = reader.read(width);
        // A zero brings four more bits and stands for 1 to 16 zeros.
        if (!append_run(left, value, value == 0 ? 1 + reader.read(4) : 1)) return false;
    }
    return true;
}

std::uint64_t read_run(bit_reader& reader, const small_code& runs) {
    const int symbol = runs.decode(reader);
    // Symbols 0 to 31 are runs of 2 to 33. Then the ranges double: 33 gives 35 or 36, 34 gives 37
    // to 40.
    if (symbol < 32) return symbol + 2;
    const int bits = symbol - 32;
    return (std::uint64_t{1} << bits) + reader.read(bits) + 33;
}

bool read_coded_lengths(bit_reader& reader, std::span<std::uint8_t> left) {
    std::array<std::uint8_t, LONGEST_PLAIN_LIST> storage;
    const std::span<std::uint8_t> both = storage;
    small_code values, runs;
    if (!read_code_lengths(reader, both) ||
        !build_decode_table(values.entries, both.first(small_code::SYMBOLS), values.ROOT_BITS) ||
        !build_decode_table(runs.entries, both.last(small_code::SYMBOLS), runs.ROOT_BITS))
        return false;

    while (!left.empty()) {
        const int symbol = values.decode(reader);
        // Symbol 5 is one length of 5, symbol 37 a run of them.
        if (!append_run(left, symbol % 32, symbol < 32 ? 1 : read_run(reader, runs))) return false;
    }
    return true;
}

}  // namespace

bool build_decode_table(std::span<std::int16_t> table, std::span<const std::uint8_t> lengths,
                        int root_bits) {
    const auto longest = std::ranges::max_element(lengths);
    if (*longest > MAX_CODE_LENGTH) return false;

    // The longest is then the lone symbol, or symbol 0 if there is none.
    if (std::ssize(lengths) - std::ranges::count(lengths, 0) <= 1) {
        std::ranges::fill(table, root_entry(longest - lengths.begin(), 0));
        return *longest <= 1;
    }
    // Too many codes would run through entries already taken; too few would leave zeros, on which
    // decode would not advance.
    if (!is_complete(lengths)) return false;
    enter_complete_code(table, lengths, root_bits);
    return true;
}

bool read_code_lengths(bit_reader& reader, std::span<std::uint8_t> lengths) {
    const bool all_zero = reader.read(1) != 0;
    if (all_zero) return append_run(lengths, 0, lengths.size());
    return lengths.size() <= LONGEST_PLAIN_LIST ? read_plain_lengths(reader, lengths)
                                                : read_coded_lengths(reader, lengths);
}

}  // namespace morvane
