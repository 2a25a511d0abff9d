/*
 * Checks the decoding of compressed table files from the inside out: prefix codes and lists of
 * code lengths written as binary digits, then whole files in a scratch directory, and at the end
 * scores looked up in a table. In the fixture, open() leaves the file and its info behind and
 * block() decodes from them, so block() needs an open() that returned EMD_OK.
 */
#include <gtest/gtest.h>

#include <random>

#include "egtb/block_cache.h"
#include "egtb/block_decoder.h"
#include "support/emd_encoder.h"
#include "support/scratch_directory.h"
#include "support/solved_tables.h"

namespace morvane {
namespace {

std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// "0 10 11": blanks are for the eye.
std::string from_bits(std::string_view digits) {
    bit_writer out;
    for (const char digit : digits)
        if (digit != ' ') out.put(digit == '1', 1);
    return out.bytes();
}

std::optional<std::vector<int>> decode(code_lengths lengths, std::string_view bits, int count) {
    prefix_code<64, 8> code;
    if (!build_decode_table(code.entries, lengths, code.ROOT_BITS)) return std::nullopt;
    const std::string stream = from_bits(bits);
    bit_reader reader(bytes_of(stream));
    std::vector<int> symbols;
    while (count-- > 0) symbols.push_back(code.decode(reader));
    EXPECT_FALSE(reader.overran());
    return symbols;
}

TEST(PrefixCode, DecodesCanonicalCodesAndRefusesOthers) {
    // Shorter codes come first, and equal lengths go by symbol number: lengths 1, 2, 2 give the
    // codes 0, 10 and 11, so 11 0 10 reads as symbols 2, 0, 1.
    EXPECT_EQ(decode({1, 2, 2}, "11 0 10", 3), (std::vector{2, 0, 1}));
    EXPECT_EQ(decode({2, 0, 2, 1}, "11 0 10", 3), (std::vector{2, 3, 0}));
    // A list without codes gives symbol 0, and a lone code of length 1 gives its own symbol.
    // Neither uses a bit, so two symbols come out of an empty stream.
    EXPECT_EQ(decode({0, 0, 0}, "", 2), (std::vector{0, 0}));
    EXPECT_EQ(decode({0, 0, 1}, "", 2), (std::vector{2, 2}));

    code_lengths deep;
    // Symbol i has 31 - i bits, ones with a 0 at the end: the 8 bits 11111110 are symbol 23.
    // Symbols 0 and 31 both have 31 bits and differ only in the last.
    for (int length = 31; length >= 1; --length) deep.push_back(length);
    deep.push_back(31);
    const std::string ones(30, '1');
    EXPECT_EQ(decode(deep, ones + "1 11111110 111111110" + ones + "0 0", 5),
              (std::vector{31, 23, 22, 0, 30}));

    // A code must fill the code space exactly: 1, 1, 2 takes 1/2 + 1/2 + 1/4, which is too much,
    // and 2, 2, 2 only 3/4. A lone code passes with length 1 but not with 2.
    for (const code_lengths& lengths :
         {code_lengths{1, 1, 2}, {2, 2, 2}, {0, 2}, {1, 1, 1, 1}, {2, 2}, {1, 1, 32}})
        EXPECT_EQ(decode(lengths, "", 0), std::nullopt);
}

std::optional<code_lengths> lengths_from(std::string_view bits, std::size_t count) {
    const std::string stream = from_bits(bits);
    bit_reader reader(bytes_of(stream));
    // The 99s would show up in the comparison if the reader left an entry unwritten.
    code_lengths lengths(count, 99);
    if (!read_code_lengths(reader, lengths)) return std::nullopt;
    return lengths;
}

code_lengths runs_of(std::initializer_list<std::pair<int, int>> values_and_counts) {
    code_lengths lengths;
    for (const auto& [value, count] : values_and_counts)
        lengths.insert(lengths.end(), count, value);
    return lengths;
}

TEST(PrefixCode, ReadsListsOfLengths) {
    EXPECT_EQ(lengths_from("1", 1024), code_lengths(1024));
    // The values have three bits: 5, then a 0 that 1111 makes a run of 16, then 2, in all 1 + 16 +
    // 1 = 18 entries. In a list of 16 the run would pass the end.
    EXPECT_EQ(lengths_from("0 00011  101 000 1111 010", 18), runs_of({{5, 1}, {0, 16}, {2, 1}}));
    EXPECT_EQ(lengths_from("0 00011  101 000 1111", 16), std::nullopt);

    // Values: 0 is a single 7, 1 a run of 3s. Runs: 0 is two, 10 is 34, 11 is 97 and six bits.
    bit_writer codes;
    put_code_lengths(codes.put(0, 1), runs_of({{0, 7},
                                               {1, 1},
                                               {0, 27},
                                               {1, 1},
                                               {0, 28},
                                               {1, 1},
                                               {0, 31},
                                               {2, 1},
                                               {0, 5},
                                               {2, 1},
                                               {0, 25}}));
    for (const int last_bits : {0, 1}) {
        bit_writer out = codes;
        // The runs and single values add up to 2 + 1 + 34 + 1 + 97 = 135, the size of the list. A
        // 1 in the last six bits makes the final run 98 long, one too many, and the list must be
        // refused.
        out.put(0b1'0, 2).put(0b0, 1).put(0b1'10, 3).put(0b0, 1).put(0b1'11, 3).put(last_bits, 6);
        bit_reader reader(bytes_of(out.bytes()));
        code_lengths lengths(135);
        EXPECT_EQ(read_code_lengths(reader, lengths), last_bits == 0);
        if (last_bits == 0) {
            EXPECT_EQ(lengths, runs_of({{3, 2}, {7, 1}, {3, 34}, {7, 1}, {3, 97}}));
        }
    }
}

class CompressedFile : public testing::Test {
protected:
    emd_error open(std::string_view contents) {
        write_file(directory / "file", contents);
        file = disk_file::for_reading((directory / "file").c_str());
        return read_emd_header(info, file);
    }

    // Decoded in pieces of `step` bytes, into a buffer without a byte to spare.
    std::optional<std::string> block(std::uint32_t number, std::size_t step = 8192) {
        std::vector<std::uint8_t> output(8192);
        emd_decode_block decoder{};
        init_decode_block(decoder, output);
        if (!read_emd_block(decoder, *info, file, number)) return std::nullopt;
        // size is the total wanted so far, not the piece: steps of 7 reach 8190, and the last one
        // is cut to end at 8192.
        for (std::size_t size = 0; size < decoder.expected_size;) {
            size = std::min(size + step, decoder.expected_size);
            if (!decode_emd_block(decoder, *info, size)) return std::nullopt;
        }
        return std::string(output.begin(), output.begin() + decoder.expected_size);
    }

    const scratch_directory directory;
    disk_file file;
    std::unique_ptr<emd_decode_info> info;
};

// Runs, repeats at various distances and single bytes, some of them rare.
std::string table_like_data(std::size_t size) {
    std::mt19937 random(5);
    std::geometric_distribution<int> value(0.2);
    std::string data(4000, '\1');
    while (data.size() < size) {
        const std::size_t distance = emd_layout().distances[random() % 24];
        // A repeat has at most 127 bytes. As data grows with each byte, a repeat longer than its
        // distance reads bytes it has just added.
        for (std::size_t n = random() % (2U << random() % 7); n > 0; --n)
            data += data[data.size() - distance];
        data += static_cast<char>(value(random));
    }
    return data.substr(0, size);
}

TEST(Checksum, HasItsKnownValues) {
    EXPECT_EQ(emd_checksum(bytes_of("abc")), 0xcadbbec2);
    EXPECT_EQ(emd_checksum(bytes_of(std::string(1, '\0'))), 0x2d02ef8d);
}

TEST_F(CompressedFile, GivesBackWhatWasEncoded) {
    std::mt19937 random(1);
    std::string noise(8192, '\0');
    for (char& byte : noise) byte = static_cast<char>(random());
    const std::string table = table_like_data(300 * 8192), zeros(8192, '\0');

    for (const std::string& data : {table, noise + table + noise.substr(0, 100), zeros + "ab"}) {
        // block() dereferences info, so a refused header must end the test here.
        ASSERT_EQ(open(emd_file(data)), EMD_OK);
        EXPECT_EQ(decoded_size(*info), data.size());
        for (std::uint32_t number = 0; number < info->block_count; ++number)
            ASSERT_EQ(block(number, number % 2 ? 8192 : 7), data.substr(number * 8192UL, 8192));
        EXPECT_EQ(block(info->block_count), std::nullopt);
    }
}

TEST_F(CompressedFile, DecodesBlocksWrittenByHand) {
    // 000 'a', 001 'b'; distance 1 with the length codes 9 (010), 14 (011), 15 (100) and 31 (101);
    // distance 2 with code 16 (110); distance 0 (111).
    emd_layout layout;
    // Eight codes of three bits fill the code space and go to the symbols in rising order. A
    // repeat is symbol 256 + 32 * the place of its distance + its length code, so distance 0, put
    // in place 2, is symbol 320.
    layout.distances[2] = 0;
    for (const int symbol :
         {97, 98, 256 + 9, 256 + 14, 256 + 15, 256 + 31, 256 + 32 + 16, 256 + 64})
        layout.lengths[symbol] = 3;

    const auto then_b = [](std::size_t count) {
        std::string text(count + 1, 'a');
        text.back() = 'b';
        return text;
    };
    // The sizes tell the repeat lengths: in the first row, 12 less two single bytes leaves 10 for
    // length code 9. Code 15 takes one more bit, for 16 or 17 bytes, and code 16 takes two, where
    // 01 means 19.
    const struct {
        std::string_view bits;
        std::uint32_t size;
        std::optional<std::string> expected;
    } cases[] = {
        {"000 010 001", 12, then_b(11)},
        {"000 011 001", 17, then_b(16)},
        {"000 100 0 001", 18, then_b(17)},
        {"000 100 1 001", 19, then_b(18)},
        {"000 001 110 01 001", 22, "ababababababababababab"},
        {"000 101 00000000000000001", 8192, std::string(8192, 'a')},  // cut at the block's end
        {"000 101 0000000000", 8192, {}},                             // the bits run out
        {"000 001", 3, {}},
        {"010", 10, {}},         // nothing to repeat yet
        {"000 110 00", 19, {}},  // one byte before the start
        {"000 111", 2, {}},
    };
    for (const auto& [bits, size, expected] : cases) {
        const std::string body = from_bits(bits);
        layout.block_sizes = {static_cast<std::uint32_t>(body.size())};
        layout.last_block_size = size;
        ASSERT_EQ(open(emd_header(layout) + body), EMD_OK);
        EXPECT_EQ(block(0), expected) << bits;
    }

    // Only the last block is stored when it has the last block's size.
    layout = {.block_sizes = {3, 3}, .last_block_size = 3};
    // Block 1 has 3 bytes for 3 and is copied as it stands. Block 0 must give 8192 bytes and is
    // decoded; the new layout sets no code lengths, so each symbol is 0 and costs no bit.
    ASSERT_EQ(open(emd_header(layout) + "abcxyz"), EMD_OK);
    EXPECT_EQ(block(0), std::string(8192, '\0'));
    EXPECT_EQ(block(1), "xyz");
    ASSERT_EQ(open(emd_header(layout) + "abcxy"), EMD_OK);
    EXPECT_EQ(block(1), std::nullopt);
}

TEST_F(CompressedFile, TellsWhatIsWrongWithAHeader) {
    emd_layout layout;
    layout.block_sizes = {10, 20};
    const std::string good = emd_header(layout);
    const std::size_t code_at = good.size() - 5;

    const std::tuple<std::size_t, std::string_view, emd_error> cases[] = {
        {0, "Any other wording ~", EMD_OK},
        {68, "xy", EMD_OK},
        {80, "whatever", EMD_OK},
        {57, "\x7f", EMD_NOT_IDENTIFIED},
        {58, "\n", EMD_NOT_IDENTIFIED},
        {63, " ", EMD_NOT_IDENTIFIED},
        {64, "\x80", EMD_BAD_SIZES},
        {64, "\x7f", EMD_HEADER_CUT_SHORT},
        {67, "\x53", EMD_BAD_SIZES},
        {70, "\x11", EMD_BAD_SIZES},
        {70, "\x10", EMD_BAD_SIZES},
        {71, "\x17", EMD_BAD_DISTANCE_COUNT},
        {72, "\xff\xff\xff\xff", EMD_BAD_SIZES},
        {75, {"\0", 1}, EMD_BAD_SIZES},
        {75, "\x03", EMD_BAD_SIZES},
        {79, "\xf4", EMD_BAD_CONSTANT},
        {code_at, {"\0", 1}, EMD_BAD_CODE_LENGTHS},
    };
    for (const auto& [at, bytes, error] : cases) {
        std::string header = std::string(good).replace(at, bytes.size(), bytes);
        // Sealed again, the header passes the checksum, and the damage meets the check meant for
        // it. The change to the first byte below is left unsealed and stops at the checksum.
        seal_emd_header(header, header.size());
        EXPECT_EQ(open(header), error) << at;
        // The first rows succeed, so a later failure must also clear the info they left.
        EXPECT_EQ(info != nullptr, error == EMD_OK);
    }
    EXPECT_EQ(open(std::string(good).replace(0, 1, "e")), EMD_BAD_CHECKSUM);

    layout.lengths[7] = layout.lengths[8] = 2;
    EXPECT_EQ(open(emd_header(layout)), EMD_UNUSABLE_CODE);
}

// What this proves is mostly up to the sanitizers.
TEST_F(CompressedFile, SurvivesCorruption) {
    const std::string good = emd_file(table_like_data(3 * 8192 + 1000));
    ASSERT_EQ(open(good), EMD_OK);
    const std::size_t header_size = info->block_offsets[0];

    std::mt19937 random(7);
    int bad_headers = 0, bad_blocks = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string damaged = good;
        // Odd rounds damage the header alone, even ones any part of the file, both from byte 64
        // on.
        const std::size_t reach = round % 2 ? header_size : good.size();
        for (int n = 1 + round % 3; n > 0; --n)
            damaged[64 + random() % (reach - 64)] ^= static_cast<char>(1 << random() % 8);
        seal_emd_header(damaged, header_size);
        if (round % 10 == 0) damaged.resize(random() % damaged.size());

        if (open(damaged) != EMD_OK)
            ++bad_headers;
        else
            for (std::uint32_t number = 0; number < info->block_count; ++number)
                bad_blocks += !block(number);
    }
    // Without these counts the test could pass even if the damage hardly ever made a header or a
    // block fail.
    EXPECT_GT(bad_headers, 100);
    EXPECT_GT(bad_blocks, 100);
}

TEST_F(CompressedFile, ABadBlockFailsOnlyItsOwnLookups) {
    // 25629 bytes are three blocks of 8192 and one of 1053. Dropping the last byte spoils only the
    // fourth block, where entry 25628 lies, so entry 0 must be found both before and after the
    // failed lookup.
    std::string contents = emd_file(std::string(25629, '\5'));
    contents.pop_back();
    write_file(directory / "kqk.nbw.emd", contents);
    use_tables(directory.path(), 1);

    const int kqk = table_named("kqk").number;
    EXPECT_EQ(read_egtb_score(kqk, 0, 0), 32645);
    EXPECT_EQ(read_egtb_score(kqk, 0, 25628), EGTB_NO_VALUE);
    EXPECT_EQ(read_egtb_score(kqk, 0, 0), 32645);
}

}  // namespace
}  // namespace morvane
