/*
 * Covers the way from FEN text to a playable position: parsing, setting up, validation, the
 * derived castling flags and the game phase. Text is parsed to a test_position record, which is
 * then placed on the shared `pos`; the helpers do this in one step, while record_of stops at the
 * record so that a test can change it or hand it to validation. Flags are compared after masking
 * out whatever the test is not about.
 */
#include "board/setup.h"

#include <gtest/gtest.h>

#include "board/game_phase.h"
#include "board/make_move.h"
#include "support/positions.h"

namespace morvane {
namespace {

// These flags mark a king or rook as no longer entitled to castle, so full rights read as 0 and no
// rights as all six bits.
constexpr std::uint32_t NO_RIGHTS = Ke1 | Ke8 | Wa1 | Wa8 | Wh1 | Wh8;

// Appends empty castling and en passant fields, and needs a placement that parses, since the
// result is dereferenced unchecked.
test_position record_of(std::string_view placement_and_side) {
    return *parse_fen(std::string(placement_and_side) + " - -");
}

TEST(Setup, CountsTheMen) {
    const position& p = set_up("rnbqkbnr/ppppppp1/8/8/8/8/PPPPPPPP/R1BQKBNR w");
    // White lacks a knight and Black a pawn: 5400 + 1600 against 6000 + 1400 gives -400.
    EXPECT_EQ(p.material, -400);
    EXPECT_EQ(std::tuple(p.all_w_pcs, p.all_b_pcs, p.all_w_pawns, p.all_b_pawns),
              std::tuple(5400, 6000, 1600, 1400));
    EXPECT_EQ(std::tuple(p.w_all_nb, p.b_all_nb, p.w_all_rq, p.b_all_rq), std::tuple(3, 4, 3, 3));
    EXPECT_STREQ(position_to_fen(p).c_str(), "rnbqkbnr/ppppppp1/8/8/8/8/PPPPPPPP/R1BQKBNR w - - ");
}

TEST(Setup, RefusesPositionsThatCannotBePlayed) {
    // In order: a missing king, two white kings, adjacent kings, a pawn on the last rank, nine
    // pawns, a third knight beside eight pawns, and a king that could be captured at once.
    for (const char* fen : {"8/8/8/8/8/8/8/K7 w", "k7/8/8/8/8/8/8/K6K w", "8/8/8/8/8/8/k7/K7 w",
                            "k6P/8/8/8/8/8/8/K7 w", "k7/8/8/8/8/P7/PPPPPPPP/K7 w",
                            "k7/8/8/8/8/8/PPPPPPPP/KNNN4 w", "k7/8/8/8/8/8/8/R6K w"})
        EXPECT_FALSE(setup_valid_position(record_of(fen), pos)) << fen;
    // The same three knights are accepted with seven pawns, as one may have promoted.
    EXPECT_TRUE(setup_valid_position(record_of("k7/8/8/8/8/8/PPPPPPP1/KNNN4 w"), pos));
}

TEST(Setup, GuessesWhoHasCastled) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"rnbqkbnr/8/8/8/8/8/8/RNBQKBNR b", 0},
        {"r3k2r/8/8/8/8/8/8/1K6 w", OO_Blk | Ke1 | Wa1 | Wh1 | OOO_Wht},
        {"2kr1b1r/8/8/8/8/8/8/R2B1RK1 w", Ke8 | Wa8 | OOO_Blk | Ke1 | Wh1 | OO_Wht},
        {"3r1b1r/8/2k5/8/8/8/8/R2B2KR w", Ke8 | Wa8 | Ke1},
    };
    for (const auto& [fen, flags] : cases) {
        test_position record = record_of(fen);
        // Cleared so that the flags found afterwards come from the placement alone. In the last
        // row White's king is on g1 but a rook is still on h1, so only Ke1 is set and no castling
        // is assumed.
        record.pflg = 0;
        setup_position(record, pos);
        derive_castle_flags(pos);
        EXPECT_EQ(pos.pflg, flags) << fen;
    }
}

TEST(Fen, RefusesBrokenText) {
    for (const char* text :
         {"", "k7/8/8/8/8/8/8/K7", "k7/8/8/8/8/8/8/K7 w", "k7/8/8/8/8/8/8/K7 w -",
          "k7/8/8/8/8/8/8/K7 x - -", "k7/8/8/8/8/8/8/K8 w - -", "k7/8/8/8/8/8/8/K7Q w - -",
          "k7/8/8/8/8/8/8/KX6 w - -", "k7/8/8/8/8/8/8/K7 w Z -", "k7/8/8/8/8/8/8/K7 w - e4"})
        EXPECT_FALSE(parse_fen(text)) << text;
}

// In the second row White's king is on d1, which voids both white rights, and Black has no rook on
// h8, so just the a8 side remains. A claimed en passant square sets Pawn2 only if the double step
// could really have been the last move.
TEST(Fen, KeepsOnlyRightsThatCanExist) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 0},
        {"r3k3/8/8/8/8/8/8/R2K3R w KQkq -", NO_RIGHTS & ~(Ke8 | Wa8)},
        {"7k/8/8/3pP3/8/8/8/K7 w - d6", NO_RIGHTS | Pawn2},
        {"7k/8/8/8/3Pp3/8/8/K7 b - d3", NO_RIGHTS | Pawn2},
        {"7k/8/8/3pP3/8/8/8/K7 b - d6", NO_RIGHTS},
        {"7k/8/8/3nP3/8/8/8/K7 w - d6", NO_RIGHTS},
        {"7k/3n4/8/3pP3/8/8/8/K7 w - d6", NO_RIGHTS},
        {"r6k/8/8/3pP3/8/8/8/K7 w - d6", NO_RIGHTS},  // White was in check before the push
    };
    for (const auto& [fen, flags] : cases)
        EXPECT_EQ(set_up(fen).pflg & ~(GAME_PHASE_BITS | SpecEnd), flags) << fen;
}

// The totals noted below count the pieces of both sides without pawns; a bishop in place of a rook
// lowers 4500 to 4200 and turns Middle into Ending.
TEST(GamePhase, FollowsDevelopmentAndMaterial) {
    const std::pair<std::string_view, std::uint32_t> cases[] = {
        {START_FEN, Opening},
        {"1r1q2k1/p7/8/8/8/8/P7/1RR3K1 w", Middle},  // 4500
        {"1r1q2k1/p7/8/8/8/8/P7/1RB3K1 w", Ending},  // 4200
        {"1r1q2k1/8/8/8/8/8/8/1RB3K1 w", Ending | SpecEnd},
        {"1r4k1/p7/8/8/8/8/P7/3BB1K1 w", Ending | SpecEnd},
        {"3nn1k1/p7/8/8/8/8/P7/1R4K1 w", Ending},
    };
    for (const auto& [fen, phase] : cases)
        EXPECT_EQ(set_up(fen).pflg & (GAME_PHASE_BITS | SpecEnd), phase) << fen;

    // The new queen lifts the pieces from 4200 to 6000, which would be Middle if the position were
    // judged by itself.
    position& p = set_up("3q2k1/P6r/8/8/8/8/8/1RB3K1 w");
    for (const char* move : {"a7a8q", "h7g7"}) make_move(move_named(p, move), p);
    set_game_phase(p);
    EXPECT_TRUE(has_flag(p, Ending)) << "a line never leaves the ending";
}

}  // namespace
}  // namespace morvane
