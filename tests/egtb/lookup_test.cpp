// The cache and the value lookup, on sparse files with a few chosen bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "egtb/block_cache.h"
#include "egtb/probe.h"
#include "egtb/table_files.h"
#include "support/emd_encoder.h"
#include "support/positions.h"
#include "support/scratch_directory.h"
#include "support/solved_tables.h"

namespace morvane {
namespace {

constexpr std::uint64_t BLOCK = 8192, EXTENT = std::uint64_t{1} << 31;

// A test makes its blank files first, puts single entries in with store(), then calls start() and
// looks values up. The directory is new for each test.
class Lookup : public testing::Test {
protected:
    // All the files of one side, full of draws.
    void add_side(std::string_view name, int side) {
        const egtb_desc& desc = table_named(name);
        std::uint64_t left = desc.length[side] * entry_bytes(desc);
        // An unsplit table is done after one round, however large it is. A split one gets pieces
        // of 2^31 bytes and a last one with the rest.
        for (int extent = 0; left > 0; ++extent) {
            const std::uint64_t size = is_split(desc) ? std::min(left, EXTENT) : left;
            write_blank_file(file_of_side(name, side, extent), size);
            left -= size;
        }
    }

    std::filesystem::path file_of_side(std::string_view name, int side, std::uint64_t extent = 0) {
        std::string file(name);
        if (is_split(table_named(name))) file += {'.', "0123456789abcdefgh"[extent]};
        return directory / (file + (side == 0 ? ".nbw" : ".nbb"));
    }

    static void patch(const std::filesystem::path& path, std::uint64_t offset,
                      std::string_view bytes) {
        // Opening for reading as well keeps the old contents, where writing alone would empty the
        // file.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(file.seekp(static_cast<std::streamoff>(offset)) << bytes);
    }

    void store(std::string_view name, int side, std::uint64_t index, int entry) {
        const egtb_desc& desc = table_named(name);
        const std::uint64_t offset = index * entry_bytes(desc);
        // Entry 10 * 2^30 + 3 of kqpkqp, at two bytes each, lies at byte 20 * 2^30 + 6, which is
        // byte 6 of extent 10.
        const std::uint64_t extent = is_split(desc) ? offset / EXTENT : 0;
        // The low byte comes first, so 0x1234 is stored as 34 12. A table with one-byte entries
        // gets the low byte alone, and -5 goes in as 0xfb.
        const std::string bytes = {static_cast<char>(entry), static_cast<char>(entry >> 8)};
        patch(file_of_side(name, side, extent), offset - extent * EXTENT,
              bytes.substr(0, entry_bytes(desc)));
    }

    static egtb_score score(std::string_view name, int side, std::uint64_t index) {
        return read_egtb_score(table_named(name).number, side, index);
    }

    static std::optional<egtb_result> probe(std::string_view fen) {
        // value() throws if the position cannot be probed, so an empty result means that the probe
        // worked but the entry gave nothing.
        return read_egtb_result(probe_egtb_position(set_up(fen)).value());
    }

    void start(std::size_t cache_blocks = 16) { use_tables(directory.path(), cache_blocks); }

    const scratch_directory directory;
};

TEST_F(Lookup, WidensBytesToScores) {
    // A positive byte has 32640 added and a negative one has it subtracted: 5 gives 32645 and -126
    // gives -32766. The bytes -127 and -128 break this pattern, and 0 stays 0.
    const std::pair<int, int> cases[] = {{0, 0},         {5, 32645},    {-5, -32645},
                                         {126, 32766},   {127, 0x7fff}, {-126, -32766},
                                         {-127, -32640}, {-128, 32640}};
    add_side("kppkp", 0);
    add_side("kppkp", 1);
    for (const auto& [entry, expected] : cases) store("kppkp", 1, 128 + entry, entry);
    start();
    for (const auto& [entry, expected] : cases) EXPECT_EQ(score("kppkp", 1, 128 + entry), expected);

    // The file holds zeros at these indices, so -32639 has to come from the lookup itself. The
    // next index and the other side show that the correction does not spill over.
    for (const int index : {56802428, 56811076, 56849992, 56858640, 59592489, 67775659, 71071628}) {
        EXPECT_EQ(score("kppkp", 1, index), -32639);
        EXPECT_EQ(score("kppkp", 1, index + 1), 0);
        EXPECT_EQ(score("kppkp", 0, index), 0);
    }
}

TEST_F(Lookup, ReadsWideEntriesExtentsAndFarOffsets) {
    // Indices 4095 and 4096 lie on either side of a block boundary, since 4096 two-byte entries
    // fill 8192 bytes; EXTENT - 1 and EXTENT do the same for an extent. Two-byte entries come back
    // as stored, even -1.
    const struct {
        std::string_view name;
        int side;
        std::uint64_t index;
        int entry, expected;
    } cases[] = {
        {"krrkpp", 0, 4095, 0x1234, 4660},
        {"krrkpp", 0, 4096, -1, -1},
        {"krrkpp", 0, 3428678951, -32640, -32640},  // the last entry, beyond byte 2^32
        {"kbnkbn", 0, 2 * EXTENT + 77, 5, 32645},
        {"krbpkb", 1, EXTENT - 1, 1, 32641},
        {"krbpkb", 1, EXTENT, 2, 32642},
        {"kqpkqp", 0, 10 * (EXTENT / 2) + 3, 32700, 32700},  // in the extent named "a"
    };
    for (const auto& c : cases) add_side(c.name, c.side);
    for (const auto& c : cases) store(c.name, c.side, c.index, c.entry);
    start();
    for (const auto& c : cases) EXPECT_EQ(score(c.name, c.side, c.index), c.expected) << c.index;
    // 2 * EXTENT is 2^32, so an offset cut to 32 bits would land on index 77 and find the 5 there.
    EXPECT_EQ(score("kbnkbn", 0, 77), 0);
    EXPECT_EQ(score("kbnkbn", 1, 2 * EXTENT + 77), 32645) << "one file serves both sides";
}

TEST_F(Lookup, ReadsACompressedFileBeyondFourGigabytes) {
    const std::uint64_t length = table_named("kbnkbn").length[0];
    emd_layout layout;
    layout.last_block_size = length % BLOCK;
    // Blocks as large as their contents are taken as they stand, so the body can be plain zeros,
    // and a 5 written over its last byte is read back as that entry.
    layout.block_sizes.assign(length / BLOCK, BLOCK);
    layout.block_sizes.push_back(layout.last_block_size);
    const std::string header = emd_header(layout);

    const auto path = directory / "kbnkbn.nbw.emd";
    write_blank_file(path, header.size() + length);
    patch(path, 0, header);
    patch(path, header.size() + length - 1, "\x05");
    start();
    EXPECT_EQ(score("kbnkbn", 0, length - 1), 32645);
    EXPECT_EQ(score("kbnkbn", 0, length - 2), 0);
}

TEST_F(Lookup, HasNoValueWhereNothingIsStored) {
    add_side("kqk", 0);
    add_side("krbpkb", 1);
    std::filesystem::remove(file_of_side("krbpkb", 1, 3));
    // These 8197 bytes hold 4098 whole entries, 0 to 4097, and half of another.
    write_blank_file(file_of_side("krrkpp", 0), BLOCK + 5);
    // The 100 bytes beyond the table's end would make 50 more entries, which must stay out of
    // reach.
    write_blank_file(file_of_side("krrkpp", 1), 2 * 3197807670ULL + 100);
    start(1);

    const struct {
        std::string_view name;
        int side;
        std::uint64_t last_stored;
    } ends[] = {
        {"kqk", 0, 25628},
        {"krbpkb", 1, 3 * EXTENT - 1},  // the next extent is missing
        {"krrkpp", 0, 4097},            // the file ends in the middle of the next entry
        {"krrkpp", 1, 3197807669},      // the file goes on
    };
    for (const auto& [name, side, last] : ends) {
        // The steps lead to the next entry, another block, another extent and the largest index
        // there is, whose offset at two bytes an entry no longer fits in 64 bits.
        for (const std::uint64_t beyond : {last + 1, last + BLOCK, last + EXTENT + 1, ~0UL})
            EXPECT_EQ(score(name, side, beyond), EGTB_NO_VALUE) << name << ' ' << beyond;
        EXPECT_EQ(score(name, side, last), 0) << name;
    }
    EXPECT_EQ(score("kqk", 1, 0), EGTB_NO_VALUE);

    // The kqk file is still there, so the missing value is down to the cache: 56 is accepted but
    // yields nothing, and 55 is refused.
    EXPECT_TRUE(init_egtb_cache(56));
    EXPECT_EQ(score("kqk", 0, 0), EGTB_NO_VALUE);
    EXPECT_FALSE(init_egtb_cache(55));
    EXPECT_EQ(score("kqk", 0, 0), EGTB_NO_VALUE);
}

// The file changes between lookups, so a value tells when its block was read.
TEST_F(Lookup, KeepsTheBlocksUsedMostRecently) {
    constexpr std::size_t CAPACITY = 5;
    for (const int side : {0, 1}) add_side("kqkr", side);
    start(CAPACITY);

    struct held_block {
        int side;
        std::uint64_t index;
        int entry;
    };
    // This list models the cache, and entry is what the file held when the block was read, not
    // what it holds now.
    std::vector<held_block> newest_first;
    std::mt19937 random(3);
    // Two sides and five indices make ten blocks for five places, so both hits and evictions
    // occur. Entries run from 1 to 126 and repeat only after 126 turns, which keeps stale and
    // fresh values apart in nearly every turn.
    for (int turn = 0; turn < 2000; ++turn) {
        // Blocks 32 apart share a bucket.
        held_block asked = {static_cast<int>(random() % 2), random() % 5 * 16 * BLOCK,
                            1 + turn % 126};
        // The file changes even when the block is held, and a hit must still return the older
        // entry.
        store("kqkr", asked.side, asked.index, asked.entry);
        const auto held = std::ranges::find_if(newest_first, [&](const held_block& block) {
            return block.side == asked.side && block.index == asked.index;
        });
        if (held != newest_first.end()) {
            asked = *held;
            newest_first.erase(held);
        }
        newest_first.insert(newest_first.begin(), asked);
        // min() keeps a short list from being padded with blank blocks; once there are six, the
        // one unused for longest drops off the end.
        newest_first.resize(std::min(newest_first.size(), CAPACITY));
        ASSERT_EQ(score("kqkr", asked.side, asked.index), 32640 + asked.entry) << turn;
    }
}

TEST_F(Lookup, GivesUpOnAFileThatCannotBeOpened) {
    for (const int side : {0, 1}) add_side("krk", side);
    start(1);
    EXPECT_EQ(score("krk", 1, 0), 0);
    // Only the other side has been read so far, so this file still has to be opened when the probe
    // below asks for it.
    std::filesystem::remove(file_of_side("krk", 0));
    EXPECT_EQ(probe("k7/8/1K6/8/8/8/8/7R w"), std::nullopt);

    add_side("krk", 0);
    // Putting the file back does not help, because the failure is remembered. From now on the
    // probe is refused too, while the side with Black to move keeps its value.
    EXPECT_EQ(score("krk", 0, 0), EGTB_NO_VALUE);
    EXPECT_FALSE(probe_egtb_position(pos));
    EXPECT_EQ(probe("k7/8/1K6/8/8/8/8/7R b"), 0);
}

TEST_F(Lookup, ProbesFiveAndSixMen) {
    // The side is the table's, not the colour: in the third case Black holds the two pawns, so "b"
    // goes with side 0. A win is 32767 less its distance, so 32767 - 200 gives 200, and byte -128,
    // widened to 32640, gives 127. The case with f6 has no result although a mate is stored.
    const struct {
        std::string_view fen, name;
        int side;
        std::uint64_t index;
        int entry;
        std::optional<int> result;
    } cases[] = {
        {"8/5k2/3p4/4P3/8/6P1/3K4/8 w", "kppkp", 0, 20637979, mate_in(21), 21},
        {"8/5k2/8/3pP3/8/6P1/3K4/8 w - d6", "kppkp", 0, 83381801, -128, 127},
        {"8/3k4/8/2p5/4p3/8/6K1/1N6 b", "kppkn", 0, 26976113, mated_after(9), -10},
        {"8/8/1kB5/8/6p1/5N2/8/4K3 b", "kbnkp", 1, 93830120, ILLEGAL_ENTRY, {}},
        {"2k5/6p1/5n2/8/Pp6/8/8/4K3 b - a3", "knppkp", 0, 4739349574, 32767 - 200, 200},
        {"k7/8/8/8/6Pp/2N5/1B5K/8 b - g3", "kbnpkp", 1, 13660716426, 140 - 32767, -140},
        {"6k1/8/7p/8/3P4/6P1/P1K5/8 w", "kpppkp", 0, 262706931, mate_in(12), 12},
        {"6k1/8/8/4Pp2/8/P7/7P/1K6 w - f6", "kpppkp", 0, 1174313485, mate_in(12), {}},
    };
    for (const auto& c : cases) add_side(c.name, c.side);
    for (const auto& c : cases) store(c.name, c.side, c.index, c.entry);
    start();
    EXPECT_EQ(egtb_max_men, 6);
    for (const auto& c : cases) EXPECT_EQ(probe(c.fen), c.result) << c.fen;
}

TEST_F(Lookup, NamesTheEnPassantSquareOnlyForALegalCapture) {
    // Squares count from a1 = 0, so d6 is 5 * 8 + 3 and e3 is 2 * 8 + 4. They stay as on the
    // board, although Black holds the rook and so plays the table's first side.
    constexpr int D6_IN_TABLES = 43, E3_IN_TABLES = 20;
    const std::pair<std::string_view, int> cases[] = {
        {"7k/8/8/3pP3/8/8/r7/4K3 w - d6", D6_IN_TABLES},
        {"7k/8/8/8/3pP3/8/r7/4K3 b - e3", E3_IN_TABLES},
        {"7k/8/8/3pP3/4K3/8/r7/8 w - d6", D6_IN_TABLES},         // it takes the checker
        {"7k/8/8/3pP3/8/8/r7/4K3 w", EGTB_NO_EN_PASSANT},        // the pawn was there before
        {"7k/8/8/3p1P2/8/8/r7/4K3 w - d6", EGTB_NO_EN_PASSANT},  // nobody can take it
        {"4r2k/8/8/3pP3/8/8/8/4K3 w - d6", EGTB_NO_EN_PASSANT},  // the capturer is pinned
        {"7k/8/8/r2pP2K/8/8/8/8 w - d6", EGTB_NO_EN_PASSANT},    // the rank would open
        {"k7/r6K/8/3pP3/8/8/8/8 w - d6", EGTB_NO_EN_PASSANT},    // the push uncovered a check
    };
    for (const int side : {0, 1}) add_side("krpkp", side);
    start();
    for (const auto& [fen, square] : cases)
        EXPECT_EQ(probe_egtb_position(set_up(fen)).value().ep_square, square) << fen;
}

}  // namespace
}  // namespace morvane
