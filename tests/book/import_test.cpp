/*
 * Tests the import of PGN games, from the reading of loosely written text to the bytes of the book
 * files. Most tests import a text into an emptied book and compare the line it holds, so a game
 * read wrongly shows up as a different or second line. Others compare whole files, between runs or
 * with bytes assembled here, or walk the stored moves from the starting position. The fixture
 * keeps one book per test, so an import adds to earlier ones unless the files were emptied.
 */
#include <random>

#include "book/book_fixture.h"
#include "book/pgn_import.h"
#include "support/positions.h"

namespace morvane {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;

// The cast keeps the low byte of each shifted value, so 13 in four bytes gives 0d 00 00 00,
// whatever the byte order of the machine.
std::string little_endian(std::uint64_t value, int bytes) {
    std::string text;
    for (int i = 0; i < bytes; ++i) text += static_cast<char>(value >> 8 * i);
    return text;
}

const std::string OPEN_GAME = "e2e4 e7e5 g1f3 b8c6";

class Import : public Book {
protected:
    // Emptying the files closes the book, hence the open() before the import. The text must leave
    // a single line, since only_line reports a second move as a failure.
    std::string line_from(std::string_view text) {
        put_files("", "");
        EXPECT_TRUE(open() && import(text, 99));
        return only_line();
    }
};

TEST_F(Import, WritesTheseVeryBytes) {
    ASSERT_TRUE(import(annotated_pgn(), 2));
    constexpr std::uint32_t ON = 1 << 26;  // times the square of a double step
    // One row per node, in file order. A node has room for two moves, and further ones go to
    // another node for the same position, whose number is the link: the start has e2e4 and d2d4 in
    // node 0, c2c4 and g1f3 in node 8, and g2g3 in node 11. Such continuation nodes repeat the
    // counts but are not indexed, so 16 nodes give 13 entries. Depth 2 means two moves by each
    // side, so 3. Nc3 is missing.
    const struct {
        const char* position;
        std::uint32_t flags, white, black, draws;
        std::string first = "", second = "";
        std::uint32_t link = 0;
        bool indexed = true;
    } NODES[] = {
        {"", 0, 0, 0, 0, "e2e4", "d2d4", 8},
        {"e2e4", E4 * ON + 1, 1, 1, 1, "e7e6", "c7c5", 14},
        {"e2e4 e7e6", 0, 1, 0, 0, "d2d4"},
        {"e2e4 e7e6 d2d4", D4 * ON + 1, 1, 0, 0, "d7d5"},
        {"e2e4 e7e6 d2d4 d7d5", D5 * ON, 1, 1, 0},  // reached in two ways
        {"d2d4", D4 * ON + 1, 0, 1, 0, "e7e6"},
        {"d2d4 e7e6", 0, 0, 1, 0, "e2e4"},
        {"d2d4 e7e6 e2e4", E4 * ON + 1, 0, 1, 0, "d7d5"},
        {"", 0, 0, 0, 0, "c2c4", "g1f3", 11, false},
        {"c2c4", C4 * ON + 1, 0, 0, 1},
        {"g1f3", 1, 0, 0, 1},
        {"", 0, 0, 0, 0, "g2g3", "", 0, false},
        {"g2g3", 1, 1, 0, 0},
        {"e2e4 c7c5", C5 * ON, 0, 1, 0},
        {"e2e4", E4 * ON + 1, 1, 1, 1, "e7e5", "", 0, false},
        {"e2e4 e7e5", E5 * ON, 0, 0, 1},
    };
    std::string nodes, index = little_endian(13, 4) + little_endian(16, 4) + little_endian(0, 8);
    const auto slot = [](std::string text) { return text.append(6 - text.size(), '\0'); };
    for (const auto& node : NODES) {
        position& p = set_up(START_FEN);
        play(p, node.position);
        const std::string key = little_endian(p.hk1, 8), flags = little_endian(node.flags, 4);
        // Comes before the node is appended, because the length so far, divided by 56, is the
        // node's number.
        if (node.indexed) index += little_endian(nodes.size() / 56, 4) + flags + key;
        // Key, flags, three counts and 12 zero bytes make 36, and three slots of 6 plus 2 closing
        // bytes bring the node to 56.
        nodes += key + flags + little_endian(node.white, 4) + little_endian(node.black, 4) +
                 little_endian(node.draws, 4) + std::string(12, '\0') + slot(node.first) +
                 slot(node.second) + slot(node.link ? '!' + little_endian(node.link, 4) : "") +
                 std::string(2, '\0');
    }
    EXPECT_EQ(dat(), nodes);
    EXPECT_EQ(idx(), index);
    EXPECT_THAT(printed, testing::StartsWith("\nParsing game 1:\nParsing game 1:..\nParsing game 2:"
                                             "\nParsing game 2:.\nParsing game 3:\n"));
    EXPECT_THAT(printed, testing::EndsWith("\nParsing game 8:Skipping - no game result"));
    EXPECT_EQ(new_errors(), "");
}

TEST_F(Import, SeveralRunsGiveTheBookOfOne) {
    // The second text contains the first again, so the later run must both extend the book and
    // raise counts that it finds there.
    const std::string first = random_pgn(1, 60, 6), second = random_pgn(2, 60, 6) + first;
    ASSERT_TRUE(import(first + second));
    const std::string one_idx = idx(), one_dat = dat();

    put_files("", "");
    // Opening again between the runs makes the second one start from what is in the files.
    ASSERT_TRUE(open() && import(first) && open() && import(second));
    EXPECT_TRUE(idx() == one_idx && dat() == one_dat);
}

TEST_F(Import, GoesOnFromANodeThatTwoPositionsShare) {
    // Either pawn's capture en passant gives the same key, but only one leaves a pawn on c5.
    const std::string start = "e4 a6 e5 a5 c4 a4 c5 d5 ";
    ASSERT_TRUE(
        import(pgn(start + "exd6 Nd7 h3 Nxc5", "0-1") + pgn(start + "cxd6 Nd7 h3 Nc5", "0-1")));
    EXPECT_EQ(new_errors(), "");

    const std::string moves = "e2e4 a7a6 e4e5 a6a5 c2c4 a5a4 c4c5 d7d5 ";
    // Both routes must lead to the knight's move to c5, a capture in one game and a quiet move in
    // the other, although the book has the same nodes for the two.
    for (const char* capture : {"e5d6", "c5d6"}) {
        follow(moves + capture + " b8d7 h2h3");
        EXPECT_EQ(offered_moves(), strings{"d7c5"}) << capture;
    }
}

TEST_F(Import, AGameWithoutMovesLeavesTheNextItsTags) {
    // The first game ends with its tags. If it swallowed those of the second, the FEN without a
    // knight would be lost and d2d4 d7d5 would enter the book as another line.
    EXPECT_EQ(line_from("[White \"a\"]\n[Result \"1-0\"]\n\n[White \"b\"]\n"
                        "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/R1BQKBNR w KQkq - 0 1\"]\n"
                        "[Result \"0-1\"]\n\n1. d4 d5 0-1\n\n" +
                        pgn("1. e4 e5 2. Nf3 Nc6")),
              OPEN_GAME);
}

TEST_F(Import, ReadsPastWhatIsNotAMove) {
    // Each text must yield the same four moves. In the last three, reading stops at the result, at
    // the null move or at the impossible castling, and what came before is kept.
    for (const char* moves : {
             "1.e4 e5 2.Nf3 Nc6",
             "e4 e5 Nf3 Nc6",
             "1 e4 1 ... e5 2 . Nf3 2...Nc6",
             "1. e2e4 e7e5 2. Ng1f3 Nbc6",
             "1. e4!? e5?? 2. Nf3+- Nc6 +/= $14 \xc2\xb1 N",
             "{1. d4} 1. e4{a}e5$2{ ) [Result \"0-1\"] 1-0\n[%clk 1:00]} 2. Nf3 ; 2. f4 {\nNc6",
             "1. e4(1. d4 {)} d5 (1... f5 0-1) *)e5\n% 2. f4\n2. Nf3 Nc6 [#]",
             "1. e4 e5 2. Nf3 Nc6 1-0 3. Bb5",
             "1. e4 e5 2. Nf3 Nc6 3. -- a6",
             "1. e4 e5 2. Nf3 Nc6 3. 0-0",
         })
        EXPECT_EQ(line_from(pgn(moves)), OPEN_GAME) << moves;

    // The result has to be found despite odd spacing, quotes inside values, several tags on a line
    // and a similarly named tag. A FEN tag is harmless when it gives the usual starting position.
    for (const char* tags : {
             "[Result \"1-0\"][White \"1. d4\"]",
             "Some words first.\n[ Result  \"1-0\" ]\r[Event \"a \\\"] 1. d4\"]\r",
             "[Event \"a \"b\" c\"]\n\n[Result \"1-0\"]\n\n[Site \"C:\\\"]\n[ResultNote \"*\"]\n",
             "[Result \"1-0\"]\n[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"]",
         })
        EXPECT_EQ(line_from(std::string(tags) + "1. e4 e5 2. Nf3 Nc6"), OPEN_GAME) << tags;
    // Covers both loops: none of these texts may log an error.
    EXPECT_EQ(new_errors(), "");
}

TEST_F(Import, FindsTheManThatMoves) {
    // The last move is the one under test and the earlier ones lead up to it. For the ambiguous
    // Nd2 the squares count from a8, so f3 is 45 and b1 is 57, and f3 wins.
    const std::pair<const char*, const char*> CASES[] = {
        {"e4 e6 d4 Bb4+ Nc3 a6 Ne2", "g1e2"},  // the other knight is pinned
        {"d4 a6 Nf3 a5 Nbd2", "b1d2"},
        {"d4 a6 Nf3 a5 Nd2", "f3d2"},  // ambiguous: the lowest square
        {"Nf3 a6 Nc3 a5 Ne4 a4 Nd4 a3 Nf3 b6 Nc5 b5 Nb3 h6 Nfd4 h5 Nf5 h4 Nbd4 g6 Nf3 g5 N3d4",
         "f3d4"},
        {"e4 a6 e5 d5 exd6e.p.", "e5d6"},
        {"e4 a6 e5 d5 exd6 e.p.", "e5d6"},
        {"d4 d5 Nc3 Nc6 Bf4 Bf5 Qd2 Qd7 O-O-O O-O-O+", "e8c8"},
        {"a4 b5 axb5 a6 bxa6 Bb7 axb7 Nc6 bxa8=N", "b7a8N"},
        {"a4 b5 axb5 a6 bxa6 Bb7 axb7 Nc6 b8Q", "b7b8Q"},
    };
    for (const auto& [moves, last] : CASES)
        EXPECT_THAT(line_from(pgn(moves)), testing::EndsWith(last)) << moves;
}

// Several bad games open with a legal move, such as 1. d4 before the impossible exd5. Nothing of
// it may stay in the book, so a game has to be judged as a whole before it is entered.
TEST_F(Import, ABadGameAddsNothingAndSparesTheNext) {
    const std::string tags = "[Event \"Bad\"]\n[Result \"0-1\"]\n";
    const std::pair<std::string, const char*> CASES[] = {
        {"\n", "skipping game 01"},
        {"\n0-1\n", "skipping game 01"},
        {"1. d5 0-1\n", "BIND 01f.*skipping game 01"},
        {"1. d4 exd5 0-1\n", "BIND 01c.*skipping game 02"},
        {"1. d4 d5 2. Nd2 Nxd1\n", "BIND 01a"},
        {"1. d4 e5 2. Nf3 Bb4+ 3. a3\n", "BIND 01f"},           // leaves the king in check
        {"1. d4 d5 2. O-O\n", "skipping game 01"},              // through its own men
        {"1. e4 a6 2. Nf3 a5 3. Be2 a4 4. Kg1\n", "BIND 01d"},  // not how castling is written
        {"1. e4 d5 2. e5 a6 3. exd6\n", "BIND 01c"},            // too late for en passant
        {"a4 b5 axb5 a6 bxa6 Bb7 axb7 Nc6 b8\n", "BIND 01f"},   // promotes to nothing
        {"a4 b5 axb5 a6 bxa6 Bb7 axb7 Nc6 bxa8=K\n", "BIND 01h"},
        {"1. d4 {never closed d5 0-1\n\n", "skipping game"},
        {"1. d4 (1. c4 d5 0-1\n\n", "skipping game"},
        {"1. d4 c5) d5 0-1\n\n", "skipping game"},
        {"23. d4 d5 0-1\n", "skipping game"},
        {"[FEN \"4k3/8/8/8/8/8/3P4/4K3 w - - 0 1\"]\n1. d4 0-1\n", "skipping game 01"},
        {"[Variant \"Atomic\"]\n1. d4 0-1\n", "skipping game 01"},
    };
    const std::string good = pgn("1. e4 e5 {fine} 2. Nf3 (2. f4) Nc6");
    // The book of the good game alone is the yardstick; each bad game is later put in front of
    // that same game, and the file must come out byte for byte equal.
    ASSERT_EQ(line_from(good), OPEN_GAME);
    const std::string good_alone = dat();

    for (const auto& [moves, messages] : CASES) {
        line_from(tags + moves + good);
        EXPECT_TRUE(dat() == good_alone) << moves;
        // Game 2 must start right after the skipped one, even where a comment or variation was
        // left open: the blank line limits the damage.
        EXPECT_THAT(printed, HasSubstr("game 1:Skipping\n\nParsing game 2:")) << moves;
        const std::string errors = new_errors();
        EXPECT_THAT(errors, ContainsRegex(messages)) << moves;
        // The log also quotes the rejected text, which lets the game be found in a large file.
        EXPECT_THAT(errors, ContainsRegex("<< Game fragment >>.*\n.Event \"Bad\"")) << moves;
    }
}

TEST_F(Import, ValidatesBeyondTheDepthAndNeverCountsTheRoot) {
    // With depth 1 the illegal 2. Ke3 lies beyond what would be stored, yet it still disqualifies
    // the whole game.
    ASSERT_TRUE(import(pgn("1. e4 e5 2. Ke3"), 1));
    EXPECT_EQ(only_line(), "");
    ASSERT_TRUE(import(pgn("1. Nf3 Nf6 2. Ng1 Ng8")));
    // The knights return to the starting position, so the last move leads back to the root node.
    // Its counts, in the 24 bytes checked below, stay zero all the same.
    EXPECT_EQ(only_line(), "g1f3 g8f6 f3g1 f6g8");
    EXPECT_EQ(dat().substr(12, 24), std::string(24, '\0'));
}

TEST_F(Import, MangledTextPutsOnlyLegalMovesInTheBook) {
    // The length is given because the text contains a zero byte, at which it would otherwise end.
    constexpr std::string_view NOISE("{}()[]\"\\;%$.=x-*+O1aNQ \n\0\xff", 26);
    const std::string sound = random_pgn(3, 2, 12) + pgn("1. e4 {a} d5 (1... e5) 2. exd5 $1");
    std::mt19937 random(4);
    std::string text;
    for (int copy = 0; copy < 1500; ++copy) {
        // At least one character is kept, so the remainder by the size below is always defined.
        std::string mangled = sound.substr(0, 1 + random() % sound.size());
        for (int i = 0; i < 3; ++i) mangled[random() % mangled.size()] = NOISE[random() % 26];
        text += mangled + "\n\n";
    }
    ASSERT_TRUE(import(text));
    // Two games of 12 plies and one of 3, plus the start, give at most 28 positions. A larger
    // number proves that some mangled games were imported too, so the walk below has something to
    // test.
    ASSERT_GT(positions().size(), 28);  // those of the sound games

    const std::string nodes = dat();
    std::set<position_id> reached;
    // Follows the stored moves from a position and recurses into each. Positions already seen end
    // the recursion, which also stops it on repetitions.
    const auto walk = [&](const auto& self, const std::string& line) -> void {
        const position_id here = id_of(book_pos_after(line));
        if (!reached.insert(here).second) return;
        play(set_up(START_FEN), line);  // throws on an illegal move
        // The whole file is searched and not just the first match, because a position with more
        // than two moves has several nodes.
        for (std::size_t offset = 0; offset < nodes.size(); offset += 56)
            if (nodes.compare(offset, 12,
                              little_endian(here.key, 8) + little_endian(here.flags, 4)) == 0)
                for (const std::size_t slot : {offset + 36, offset + 42})
                    if (nodes[slot]) self(self, line + ' ' + &nodes[slot]);
    };
    walk(walk, "");
    // Equality works in both directions: no indexed position is out of reach of legal moves, and
    // no stored move leads to one that is not indexed.
    EXPECT_TRUE(reached == positions());
}

TEST_F(Import, SortsWhenTheUnsortedPartGrowsLong) {
    // 280 games of up to 100 plies, stored to depth 50, give up to 28,000 positions, enough to
    // pass the 25,000 at which sorting is expected.
    const std::string games = random_pgn(5, 280, 100);
    ASSERT_TRUE(import(games, 50));
    EXPECT_THAT(printed, HasSubstr("\nSorting index \nParsing game"));
    EXPECT_EQ(new_errors(), "");
    const index_header after = header();
    EXPECT_GT(after.sorted_count, 25'000);
    // Sorting takes place between games, and a game adds at most 100 positions, so the sorted part
    // cannot exceed 25,100. The games after it leave an unsorted rest.
    EXPECT_LE(after.sorted_count, 25'100);
    EXPECT_GT(after.entry_count, after.sorted_count);

    // Every position is found again, in either part.
    const std::string index = idx();
    // Importing the same games again may raise counts but must not add an index entry, which would
    // happen if a lookup missed a position.
    ASSERT_TRUE(open() && import(games, 50));
    EXPECT_TRUE(idx() == index);
}

TEST_F(Import, FailsOnAFileThatCannotBeRead) {
    EXPECT_FALSE(add_pgn_file(directory / "missing.pgn", 16));
    EXPECT_THAT(new_errors(), ContainsRegex("No such file or directory -- load_pgn_file.. 01.*"
                                            "add_pgn_file.. 01"));
    // A directory gets past the first step of loading and fails at a later one, hence the
    // different message number.
    EXPECT_FALSE(add_pgn_file(directory.path(), 16));
    EXPECT_THAT(new_errors(),
                ContainsRegex("Is a directory -- load_pgn_file.. 02.*add_pgn_file.. 01"));
    // A file without games is no failure.
    EXPECT_TRUE(import(""));
}

}  // namespace
}  // namespace morvane
