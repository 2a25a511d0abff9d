/*
 * Writes compressed endgame table files for the tests. The data is cut into blocks, and each block
 * is turned into literal bytes and matches at a fixed set of distances. One Huffman code, built
 * from the counts over all blocks, then packs the tokens into bits. The header carries the block
 * sizes, the distances and the code lengths, from which a reader can rebuild the code, and ends in
 * a checksum. It goes first in the file but is made last, as it needs the size of every packed
 * block.
 */
#include "support/emd_encoder.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <queue>

namespace morvane {
namespace {

constexpr int SMALL_SYMBOLS = 64, FIRST_MATCH = 256;
constexpr std::size_t SHORTEST_USEFUL_MATCH = 3;

class canonical_code {
public:
    explicit canonical_code(const code_lengths& lengths) : bits(lengths), codes(lengths.size()) {
        std::uint32_t next = 0;
        // Codes of one length are consecutive in symbol order, and the next length goes on from
        // twice the following number. Lengths 1, 2, 2 give 0, 10, 11.
        for (int length = 1; length <= 31; ++length, next *= 2)
            for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol)
                if (lengths[symbol] == length) codes[symbol] = next++;
        // The only symbol of a code goes without saying.
        if (std::accumulate(lengths.begin(), lengths.end(), 0) == 1) std::ranges::fill(bits, 0);
    }

    // A symbol of length 0 writes nothing and raises no error, so the code must be built from
    // counts that include every token to be written.
    void put(bit_writer& out, int symbol) const { out.put(codes.at(symbol), bits.at(symbol)); }

private:
    code_lengths bits;
    std::vector<std::uint32_t> codes;
};

// A symbol and the plain bits that follow it.
struct token {
    int symbol;
    std::uint32_t extra = 0;
    int extra_bits = 0;
};
using token_list = std::vector<token>;

// From 2^k to 2^(k + 1) - 1 the symbol is `base` + k, and k bits tell the rest.
token logarithmic_token(int base, std::uint32_t value) {
    // The value must be at least 1. For 5 this gives k = 2, so the symbol is base + 2 and the
    // remaining 1 is written in 2 bits.
    const int bits = static_cast<int>(std::bit_width(value)) - 1;
    return {base + bits, value - (1U << bits), bits};
}

void put_token(bit_writer& out, const canonical_code& code, const token& item) {
    code.put(out, item.symbol);
    out.put(item.extra, item.extra_bits);
}

using symbol_counts = std::vector<std::uint64_t>;

symbol_counts& add_counts(symbol_counts& counts, const token_list& tokens) {
    for (const token& item : tokens) ++counts[item.symbol];
    return counts;
}

// Huffman's method: the two lightest subtrees are joined until one is left, and each join puts all
// symbols in it one bit deeper. Counts 5, 1, 1 give lengths 1, 2, 2. Unused symbols keep length 0.
// Equal weights are ordered by their symbol lists, so the result is repeatable.
code_lengths optimal_lengths(const symbol_counts& counts) {
    using subtree = std::pair<std::uint64_t, std::vector<int>>;
    std::priority_queue<subtree, std::vector<subtree>, std::greater<>> lightest;
    for (int symbol = 0; symbol < std::ssize(counts); ++symbol)
        if (counts[symbol] != 0) lightest.push({counts[symbol], {symbol}});

    code_lengths lengths(counts.size());
    // A lone symbol is never joined, and without this it would look unused.
    if (lightest.size() == 1) lengths[lightest.top().second[0]] = 1;
    while (lightest.size() > 1) {
        subtree joined;
        for (int part = 0; part < 2; ++part, lightest.pop()) {
            joined.first += lightest.top().first;
            std::ranges::copy(lightest.top().second, std::back_inserter(joined.second));
        }
        for (const int symbol : joined.second) ++lengths[symbol];
        lightest.push(joined);
    }
    return lengths;
}

code_lengths small_code_for(const token_list& tokens) {
    symbol_counts counts(SMALL_SYMBOLS);
    return optimal_lengths(add_counts(counts, tokens));
}

// Counts the first entry too, so the result is at least 1 and loops that step by it always
// advance.
std::uint32_t run_at(const code_lengths& lengths, std::size_t first) {
    std::uint32_t run = 1;
    while (first + run < lengths.size() && lengths[first + run] == lengths[first]) ++run;
    return run;
}

void put_plain_lengths(bit_writer& out, const code_lengths& lengths) {
    const int width = static_cast<int>(std::bit_width(std::ranges::max(lengths)));
    out.put(width, 5);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        out.put(lengths[i], width);
        if (lengths[i] != 0) continue;
        // Four bits hold at most 15, so a longer run is split: 20 zeros become a zero with 15 more
        // and a zero with 3 more.
        const std::uint32_t more_zeros = std::min(run_at(lengths, i) - 1, 15U);
        out.put(more_zeros, 4);
        i += more_zeros;
    }
}

void put_coded_lengths(bit_writer& out, const code_lengths& lengths) {
    token_list values, runs;
    for (std::size_t i = 0; i < lengths.size(); i += run_at(lengths, i)) {
        const std::uint32_t run = run_at(lengths, i);
        // Adding 32 tells the reader that a run length follows. Runs of 2 to 33 are the symbols 0
        // to 31. Longer ones are logarithmic: 40 gives 7, which is symbol 34 with 3 in two extra
        // bits.
        values.push_back({lengths[i] + (run > 1 ? 32 : 0)});
        if (run > 33)
            runs.push_back(logarithmic_token(32, run - 33));
        else if (run > 1)
            runs.push_back({static_cast<int>(run - 2)});
    }

    code_lengths both = small_code_for(values);
    // The value code has to be made before the run lengths are appended to the same vector.
    const canonical_code value_code(both), run_code(small_code_for(runs));
    std::ranges::copy(small_code_for(runs), std::back_inserter(both));
    // The two codes of 64 symbols make 128 lengths, which still take the plain form, so this does
    // not recurse again.
    put_code_lengths(out, both);

    auto run = runs.begin();
    for (const token& value : values) {
        put_token(out, value_code, value);
        if (value.symbol >= 32) put_token(out, run_code, *run++);
    }
}

// Always takes the longest match.
token_list tokens_of(std::string_view block, const std::array<std::uint32_t, 24>& distances) {
    token_list tokens;
    for (std::size_t at = 0; at < block.size();) {
        std::uint32_t longest = 0;
        int first_symbol = 0;
        for (int number = 0; number < std::ssize(distances); ++number) {
            // A match may not reach back before the start of its own block, so each block can be
            // unpacked alone.
            if (distances[number] > at) continue;
            const auto here = block.begin() + at;
            // The source may run into the text being matched: at distance 1, a row of equal bytes
            // is one long match.
            const auto length =
                std::mismatch(here, block.end(), here - distances[number]).first - here;
            // On a tie the distance with the lower number stays.
            if (length <= longest) continue;
            longest = static_cast<std::uint32_t>(length);
            first_symbol = FIRST_MATCH + 32 * number;
        }

        if (longest < SHORTEST_USEFUL_MATCH) {
            // Without the cast, bytes from 128 up could become negative symbols where char is
            // signed.
            tokens.push_back({static_cast<std::uint8_t>(block[at++])});
            continue;
        }
        // Each distance has 32 symbols. Length 15 is the symbol at offset 14; 16 and 17 share
        // offset 15 and differ in one extra bit.
        tokens.push_back(longest <= 15 ? token{first_symbol + static_cast<int>(longest) - 1}
                                       : logarithmic_token(first_symbol + 14, longest - 14));
        at += longest;
    }
    return tokens;
}

std::string big_endian(std::uint32_t number) { return bit_writer().put(number, 32).bytes(); }

}  // namespace

bit_writer& bit_writer::put(std::uint64_t field, int bits) {
    // The highest bit goes first, into the top of the last byte, and a new byte starts when none
    // are free. Writing 5 in 3 bits to an empty writer gives 0xa0. Bits not yet used stay 0 and
    // serve as padding.
    while (bits-- > 0) {
        if (free_bits == 0) written += '\0';
        free_bits = (free_bits + 7) % 8;
        written.back() = static_cast<char>(written.back() | (field >> bits & 1) << free_bits);
    }
    return *this;
}

void put_code_lengths(bit_writer& out, const code_lengths& lengths) {
    const bool all_zero = std::ranges::max(lengths) == 0;
    out.put(all_zero, 1);
    if (all_zero) return;
    // The form depends only on the number of lengths, which a reader must therefore know
    // beforehand.
    lengths.size() <= 128 ? put_plain_lengths(out, lengths) : put_coded_lengths(out, lengths);
}

void seal_emd_header(std::string& file, std::size_t header_size) {
    std::uint32_t sum = 0;
    // The sum covers all of the header but its own last four bytes, so it must be renewed after
    // any change there. The constant is applied when the bit shifted out is 0, not 1 as in the
    // usual CRC-32, so a stock routine is no substitute.
    for (const char byte : std::string_view(file).substr(0, header_size - 4)) {
        sum ^= static_cast<std::uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit) sum = sum & 1 ? sum >> 1 : sum >> 1 ^ 0xedb88320;
    }
    file.replace(header_size - 4, 4, big_endian(sum));
}

std::string emd_header(const emd_layout& layout) {
    // Two writers, so that the code lengths begin on a whole byte after the fields.
    bit_writer fields, code;
    for (const std::uint32_t size : layout.block_sizes) fields.put(size, layout.field_bits);
    fields.put(layout.last_block_size, layout.field_bits);
    for (const std::uint32_t distance : layout.distances) fields.put(distance, layout.field_bits);
    put_code_lengths(code, layout.lengths);

    const std::size_t blocks = layout.block_sizes.size();
    const std::string rest = std::string(8 * blocks, '?') + fields.bytes() + code.bytes() + "sum.";

    std::string header = "Endgame table written by Morvane's tests";
    header.resize(58, '.');
    // The length is given because the text contains zero bytes, at which a plain append would
    // stop.
    header.append("\r\n\0\0\0\0", 6);
    // The size of the whole header: the 64 bytes so far, 16 more up to the end of the fixed part,
    // and the rest with its sum.
    header += big_endian(80 + rest.size()) + "??";
    header += bit_writer().put(layout.field_bits, 8).put(24, 8).bytes();
    header += big_endian(blocks) + big_endian(0x004001f5) + rest;
    seal_emd_header(header, header.size());
    return header;
}

std::string emd_file(std::string_view data, int field_bits) {
    emd_layout layout;
    layout.field_bits = field_bits;
    const std::size_t block_size = std::size_t{1} << field_bits;

    std::vector<token_list> blocks;
    symbol_counts counts(layout.lengths.size());
    // All blocks are tokenised before any is written, because the code they share depends on the
    // counts of all of them.
    for (std::size_t at = 0; at < data.size(); at += block_size)
        add_counts(counts,
                   blocks.emplace_back(tokens_of(data.substr(at, block_size), layout.distances)));
    layout.lengths = optimal_lengths(counts);
    const canonical_code code(layout.lengths);

    std::string body;
    for (std::size_t number = 0; number < blocks.size(); ++number) {
        const std::string_view plain = data.substr(number * block_size, block_size);
        bit_writer out;
        for (const token& item : blocks[number]) put_token(out, code, item);
        if (out.bytes().empty()) out.put(0, 8);  // a size of 0 would mean a stored block

        // A block that packing does not shrink is stored as it is. If it is a full one, its size
        // 2^field_bits does not fit the field, whose low bits are all 0, and that 0 marks it as
        // stored.
        const std::string_view kept = out.bytes().size() < plain.size() ? out.bytes() : plain;
        body += kept;
        layout.block_sizes.push_back(kept.size());
        // Overwritten for each block, so the size of the final one remains.
        layout.last_block_size = plain.size();
    }
    return emd_header(layout) + body;
}

}  // namespace morvane
