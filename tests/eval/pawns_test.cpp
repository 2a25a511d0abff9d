// Pawn structure, shelters, passed pawns and races.

#include <gtest/gtest.h>

#include "eval/evaluate.h"
#include "eval/file_sets.h"
#include "eval/fixtures.h"
#include "eval/passed_pawns.h"
#include "eval/pawn_info.h"
#include "eval/pawn_masks.h"
#include "eval/pawn_race.h"
#include "eval/pawn_structure.h"
#include "eval/phase_tables.h"
#include "eval/piece_tables.h"

namespace morvane {
namespace {

TEST(PawnTables, HoldTheSpansGapsAndSquaresOfThePawns) {
    // Bit 0 is the a-file. 0x85 sets a, c and h, and the wider gap, d to g, gives 4. A single file
    // or none gives 0.
    for (const auto& [files, gap] :
         {std::pair(0x81, 6), {0x03, 0}, {0x04, 0}, {0x85, 4}, {0x00, 0}})
        EXPECT_EQ(file_gap[files], gap) << files;
    EXPECT_EQ(passed_mask(WHT, E4), board_of(D5, D6, D7, D8, E5, E6, E7, E8, F5, F6, F7, F8));
    EXPECT_EQ(passed_mask(BLK, A5), board_of(A4, A3, A2, A1, B4, B3, B2, B1));
    // The links are the square beside the pawn and the one from which a pawn would defend it. On
    // the h-file only the g-file side remains, with no wrap to the a-file.
    EXPECT_EQ(pawn_links(WHT, H4), board_of(G4, G3));
    EXPECT_EQ(pawn_links(BLK, H4), board_of(G4, G5));

    // A pawn on its second rank is as quick as one on its third; the far square lets the king
    // move first.
    EXPECT_TRUE(in_pawn_square(WHT, E2, A3, WHT));
    // From e2 the pawn needs five moves, and a king on a2 needs six to reach e8. It is therefore
    // too late if White moves first and in time if Black does. From h5 a black pawn needs four, so
    // c5 is too far and d5 is not.
    EXPECT_FALSE(in_pawn_square(WHT, E2, A2, WHT));
    EXPECT_TRUE(in_pawn_square(WHT, E2, A2, BLK));
    EXPECT_FALSE(in_pawn_square(BLK, H5, C5, BLK));
    EXPECT_TRUE(in_pawn_square(BLK, H5, D5, BLK));

    // The tables are indexed by the real square for both colours, so Black's half must already be
    // turned over.
    EXPECT_EQ(knight_pst[WHT][G1], knight_pst[BLK][G8]);
    EXPECT_EQ(knight_outpost[WHT][E6], 12);
    EXPECT_EQ(knight_outpost[BLK][E3], 12);
}

TEST(PawnStructure, ScoresEachFeature) {
    const auto without_advance = [](position& p) {
        // phase_data is shared and not part of p. Clearing the advance table leaves only the
        // structural terms in the expected sums, and nothing here puts it back.
        phase_data.pawn_advance = {};
        return evaluate_pawn_structure(p).score;
    };
    // A third value stands where the colours are scored differently, since the default would be
    // the plain negative. The trio on c4, d5 and e4 is 129 + 2 = 131 for White, but -133 in the
    // mirror.
    expect_scores(without_advance,
                  {
                      {"k7/8/4P3/8/8/8/8/K7 w", 96 - 10 - 5},
                      {"k7/8/8/4P3/4P3/8/8/K7 w", 32 + 33 - 2 * 5 - 18 - 10},
                      {"k7/8/8/8/3PP3/8/8/K7 w", 2 * (32 + 2)},
                      // White counts the defended pawn as connected, Black the two defenders.
                      {"k7/8/8/3P4/2P1P3/8/8/K7 w", 129 + 2, -129 - 4},
                      // Backward in the centre, against one pawn and against two.
                      {"k7/8/8/4p3/4P3/3P4/8/K7 w", -20 + 2 + 10},
                      {"k7/8/8/2p1p3/4P3/3P4/8/K7 w", -25 + 2 + 18 + 5},
                      // The c-pawn can come up; then only as far as the square beside, which Black
                      // is let off.
                      {"k7/8/4p3/4P3/3P4/8/2P5/K7 w", 8 + 2 + 10},
                      {"k7/8/4p3/1p2P3/3P4/8/2P5/K7 w", -10 + 2 + 23, -2 - 23},
                      {"k7/4p3/4PP2/8/8/8/8/K7 w", 48 + 4 + 10},  // a lever
                      {START_FEN, -14},
                      // Three and two mobile pawns short, doubled, five isolated against three,
                      // four blocked pairs.
                      {"k7/7p/8/p1p1p1p1/P1P1P1P1/6P1/8/K7 w", -36 + 24 - 10 - 56 + 36 - 40},
                  });
}

TEST(PawnStructure, FindsPassersAndCandidates) {
    const struct {
        std::string_view fen;
        // Both are sets of files with the a-file as bit 0, so pawns on d and e give 0x08 + 0x10 =
        // 0x18.
        int passers, candidates;
        bool better, outside;
    } cases[] = {
        {"k7/p7/8/8/8/8/PP6/K7 w", 0, 0x02, false, true},
        {"k7/p2p4/8/8/8/8/PP6/K7 w", 0, 0x02, false, true},  // on a balanced wing
        {"k7/p1p5/8/8/8/8/PP6/K7 w", 0, 0, false, false},
        {"k7/1p6/8/8/8/8/PPP5/K7 w", 0, 0x05, false, true},
        {"k7/1p6/1p6/8/8/8/PPP5/K7 w", 0, 0x01, false, true},  // by majority alone
        {"k7/p7/4p3/8/3P4/4P3/8/K7 w", 0, 0x08, false, true},
        {"k7/8/8/8/8/8/P6P/K7 w", 0x81, 0, true, false},
        {"k7/8/8/8/3PP3/8/8/K7 w", 0x18, 0, true, false},  // for being linked
        {"k7/8/8/8/4P3/8/8/K7 w", 0x10, 0, false, false},
        {"k7/7p/8/8/P7/8/7P/K7 w", 0x01, 0, true, false},
        {"k7/8/8/3pp3/P7/8/8/K7 w", 0x01, 0, false, false},  // outweighed by linked passers
    };
    for (const auto& [fen, passers, candidates, better, outside] : cases) {
        // Turning the board over keeps every pawn on its file, so Black must show the same sets in
        // the mirror as White does in the original.
        for (const colour side : {WHT, BLK}) {
            SCOPED_TRACE(testing::Message() << fen << " for colour " << side);
            // game_position has already filled pawn_info, so no evaluation is needed before
            // reading it.
            const pht_entry info = game_position(side == WHT ? fen : mirrored(fen)).pawn_info;
            EXPECT_EQ(passer_files(info, side), passers);
            EXPECT_EQ(candidate_files(info, side), candidates);
            // Both colours keep their flags in passer_flags, so each check masks out the bit of
            // its own side.
            EXPECT_EQ((info.passer_flags & better_passer(side)) != 0, better);
            EXPECT_EQ((info.passer_flags & outside_candidate(side)) != 0, outside);
        }
    }
}

// Pins down results that are not symmetrical: the e-pawn with a helper on d3 is a candidate for
// White but not for Black, and a defended passer counts 2 links for Black but 0 for White. Making
// the two colours alike would change scores and fail here.
TEST(PawnStructure, KeepsTheDifferencesBetweenTheColours) {
    constexpr std::string_view E_PAWN_WITH_HELPER = "k7/7p/3p4/8/4P3/3P4/8/K7 w";
    EXPECT_EQ(game_position(E_PAWN_WITH_HELPER).pawn_info.w_candidate_files, 0x10);
    EXPECT_EQ(game_position(mirrored(E_PAWN_WITH_HELPER)).pawn_info.b_candidate_files, 0);

    constexpr std::string_view DEFENDED_PASSER = "k7/8/8/4P3/3P4/8/8/K7 w";
    EXPECT_EQ(game_position(DEFENDED_PASSER).pawn_info.passer_links, 0);
    EXPECT_EQ(game_position(mirrored(DEFENDED_PASSER)).pawn_info.passer_links, 2);
}

TEST(PawnStructure, RatesTheShelters) {
    using shelters = std::array<std::uint8_t, 4>;
    // The four values are White's king side and queen side, then Black's. White's missing h-pawn
    // costs White 3 and Black 1. The last two rows have the same pawns and differ only in the side
    // to move, which changes White's king side from 5 to 0.
    const std::pair<std::string_view, shelters> cases[] = {
        {"k7/pppppppp/8/8/8/6P1/PPPPPP1P/K7 w", {2, 0, 0, 0}},
        {"k7/pppppppp/8/8/5P2/8/PPPPP1PP/K7 w", {0, 0, 0, 0}},
        {"k7/pppppppp/8/8/5P2/7P/PPPPP1P1/K7 w", {3, 0, 0, 0}},
        {"k7/pppppppp/8/8/1P6/6PP/P1PPPP2/K7 w", {2, 3, 0, 0}},
        {"k7/pppppppp/8/8/8/8/PPPPPPP1/K7 w", {3, 0, 1, 0}},
        {"k7/pp1ppppp/8/8/8/8/PP1PPPPP/K7 w", {0, 8, 0, 8}},
        {"k7/ppp3pp/4p3/3p1p2/8/8/PPPPPPPP/K7 w", {5, 0, 0, 0}},
        {"k7/ppp3pp/4p3/3p1p2/8/8/PPPPPPPP/K7 b", {0, 0, 0, 0}},
    };
    for (const auto& [fen, expected] : cases) {
        EXPECT_EQ(game_position(fen).pawn_info.shelter, expected) << fen;
        // In the mirror the colours' halves change places, while king side and queen side stay
        // where they are.
        EXPECT_EQ(game_position(mirrored(fen)).pawn_info.shelter,
                  (shelters{expected[2], expected[3], expected[0], expected[1]}))
            << fen;
    }
}

TEST(PassedPawns, AreScoredSinglyAndInPairs) {
    // Two pawns on the sixth against a rook bring 425 when the king cannot help and 125 when it
    // can. With the king on b8 that turns on the move, and since the mirror also passes the move
    // to the other colour, 108 + 125 = 233 pairs with -533. In the rook endings the pawn on e5
    // counts 48 with its king on d5, and 0 with that king on d4 or Black's on e8.
    expect_scores(
        evaluate_passed_pawns,
        {
            {"k3r3/4P3/8/8/8/8/8/K7 w", 54 / 2 - 49},
            {"k7/8/3K4/4P3/8/8/8/8 w", 40 + 12},
            {"kqq5/r7/8/4P3/8/8/8/7K w", 0},
            {"k7/8/8/4P3/3P4/8/8/K7 w", 30 + 40 + 12},
            {"7q/8/3PP3/8/8/8/k7/2K5 w", 70 + 18 + 25},
            {"7r/3k4/3PP3/8/8/8/8/K7 b", 22 - 40 + 45 + 18 + 25},
            {"3k3r/8/3PP3/8/8/8/8/K7 w", 90 + 18 + 125},
            {"7r/8/3PP3/8/8/8/k7/7K w", 90 + 18 + 425},
            // The king is in the square of one pawn, which helps it only with White to move.
            {"1k5r/8/3PP3/8/8/8/8/K7 w", 108 + 125, -108 - 425},
            {"k6r/8/3PP3/8/8/8/8/K7 b", 108 + 425, -108 - 125},
            // Rook and pawn against rook.
            {"rk6/8/8/3KP3/8/8/8/7R w", 36 + 12},
            {"r3k3/8/8/3KP3/8/8/8/7R w", 0},
            {"rk6/8/8/4P3/3K4/8/8/7R w", 0},
        });
}

TEST(PassedPawns, EarnBonusesByTheDefendersMaterial) {
    // The 95 / 100 applies to the passers' sum and rounds down, so the first row is 116 * 95 / 100
    // = 110, plus 48. In the two bishop rows, a white bishop on the colour of a8, where the a-pawn
    // queens, brings 49 instead of 24. The last row shows the 300 of a won race scaled along with
    // the rest: 310 becomes 294.
    expect_scores(evaluate_passers_and_candidates,
                  {
                      {"4k3/8/8/8/8/8/P6P/4K3 w", (20 + 96) * 95 / 100 + 48},
                      {"qqqqkqqq/qq6/8/8/8/8/P6P/4K3 w", 11 * 95 / 100 + 5},
                      {"k7/p7/8/8/8/8/PP6/K7 w", 72},
                      {"qqqqkqqq/pq6/8/8/8/8/PP6/K7 w", 9},
                      {"2b1k3/7p/8/8/P7/8/7P/2B1K3 w", (27 + 24) * 95 / 100},
                      {"4kb2/7p/8/8/P7/8/7P/4KB2 w", (27 + 49) * 95 / 100},
                      {"8/8/8/P6p/8/8/8/K1k5 w", (40 + 96 - 30 - 96 + 300) * 95 / 100},
                  });
}

TEST(PawnRace, IsDecidedByCountingMoves) {
    // From a5 White needs three moves, and from h5 Black needs four. With White to move, Black has
    // made only two when White queens, which wins the race. With Black to move he has made three
    // and queens at once, so the score is 0.
    expect_scores(evaluate_pawn_race,
                  {
                      {"8/8/8/P6p/8/8/8/K1k5 w", 300},
                      {"8/8/8/P6p/8/8/8/K1k5 b", 0},
                      {"8/8/P7/7p/8/8/8/K1k5 b", 300},
                      {"8/8/8/P6p/8/8/P7/K1k5 w", 201},
                      // Level, but queening with check or with an eye on the other pawn.
                      {"8/8/8/P7/7p/5k2/8/K7 w", 300},
                      {"8/8/8/P7/7p/8/5k2/K7 w", 0},
                      {"8/8/1P6/8/8/6p1/8/K2k4 w", 300},
                      {"8/8/1P6/8/8/6p1/8/K4k2 w", 0},
                      // Caught, unless escorted or there is a second pawn.
                      {"3k4/8/8/P6p/8/8/8/K7 w", 0},
                      {"3k4/1K6/8/P6p/8/8/8/8 w", 300},
                      {"k7/8/P7/5P1p/8/8/8/K7 w", 201},
                  });
    // These counts belong to the last position alone, because game_position starts each one with
    // fresh evaluation state.
    EXPECT_EQ(eval_stats.egtb_eval_tries, 1U);
    EXPECT_EQ(eval_stats.eval_static_promo, 1U);
    EXPECT_EQ(eval_stats.egtb_eval_hits, 0U);
}

}  // namespace
}  // namespace morvane
