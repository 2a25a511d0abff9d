// The piece terms. A piece four squares from the enemy king adds 3 for its tropism.

#include "eval/pieces.h"

#include <gtest/gtest.h>

#include "eval/fixtures.h"

namespace morvane {
namespace {

// The phase is captured by value, so the returned term stays valid after this call. It must be
// forced before evaluating, since boards this bare would not count as a middlegame by themselves.
auto pieces_in(std::uint32_t phase) {
    return [phase](position& p) {
        force_phase(p, phase);
        return evaluate_pieces(p);
    };
}

TEST(Pieces, KnightsLikeOutpostsAndFearPawns) {
    // The 50 is for Black's own knight in the corner on h8. With it there, one supporting pawn
    // adds 6 and two add 12. A pawn on d7 attacks e6 and leaves the knight there nothing, while
    // against a knight on e5 it first has to step forward and only halves the 6.
    expect_scores(pieces_in(Middle), {
                                         {"8/8/4N3/3P4/8/8/8/K6k b", 6 + 12 + 12},
                                         {"7n/8/4N3/3P4/8/8/8/K6k b", 6 + 12 + 6 + 50},
                                         {"7n/8/4N3/3P1P2/8/8/8/K6k b", 6 + 12 + 12 + 50},
                                         {"8/4p3/4N3/8/8/8/8/K6k b", 6 + 12 + 12},
                                         {"8/3p4/4N3/8/8/8/8/K6k b", 0},
                                         {"8/3p4/8/4N3/8/8/8/K6k b", 6 / 2 + 3},
                                     });
    expect_scores(pieces_in(Ending), {{"8/3p4/4N3/8/8/8/8/K6k b", 6}});
}

TEST(Pieces, BishopsWantRoom) {
    // The second number is the count of squares the bishop attacks, those held by its own men
    // included: 13 from d5 on an open board, and 2 from c1 behind b2 and d2. An enemy pawn that
    // attacks the bishop costs 12, and one that can do so after a step costs 6. Two bishops
    // together add 25.
    expect_scores(pieces_in(Middle), {
                                         {"8/8/8/3B4/8/8/8/K6k b", 6 + 13 + 3},
                                         {"8/8/2p5/3B4/8/8/8/K6k b", 6 + 11 - 12 + 3},
                                         {"8/2p5/8/3B4/8/8/8/K6k b", 6 + 13 - 6 + 3},
                                         {"8/3p4/3B4/8/8/8/8/K6k b", 4 + 11 + 12},
                                         {"BB6/8/8/8/8/8/8/K6k b", -25 - 15 + 14 + 25},
                                         {"8/1p6/8/8/8/B7/PP6/K6k b", -8 + 6 - 22 - 5},
                                         {"8/pp6/8/8/8/B7/1P6/K6k b", -8 + 6 - 15},
                                         {"8/8/8/8/8/8/1P1P4/K1B4k b", -8 + 2 - 6},
                                         {"8/8/8/8/8/3B4/3P4/K6k b", 3 + 11 - 18 + 3},
                                         {"8/8/8/8/2p5/2P5/1B6/K6k b", 3 + 4 - 15},
                                     });
    expect_scores(pieces_in(Ending), {
                                         {"B7/8/8/8/8/8/PP6/K6k b", -25 + 7 - 2},
                                         {"B6n/8/8/8/8/8/1P5P/K6k b", -25 + 7 + 20 + 50},
                                     });
}

TEST(Pieces, FianchettoHolesCostByWhatCanUseThem) {
    // The bishop on h8 is worth -18, the enemy's on a6 1, and its queen on a4 8.
    expect_scores(
        pieces_in(Middle),
        {
            {"k6B/8/b7/8/8/6P1/8/6K1 b", -18 + 1 - 15},
            {"k6B/8/b7/8/q7/6P1/8/6K1 b", -18 + 1 + 8 - 30},
            {"k6B/8/8/8/q7/6P1/8/6K1 b", -18 + 8 - 15, 18 - 8 + 30},
            {"k7/8/8/8/q7/6P1/8/6K1 b", 8},
            // With the king at home and a rook on the open file; then with a sound queen side.
            {"k6B/8/8/8/q7/6P1/8/4K2R b K -", -18 + 20 + 8 - 3 - 10 - 15},
            {"k6B/ppp5/8/8/q7/6P1/PPP5/4K2R b K -", -19 + 20 + 8 - 3 - 10 - 7},
        });
}

TEST(Pieces, RooksWantFilesPassersAndTheSeventh) {
    // On d5 the rook has 20 for an open file and 5 with only an enemy pawn on it. A passer on the
    // file adds 16, which goes when a knight blocks White's on d7.
    expect_scores(pieces_in(Middle),
                  {
                      {"8/8/8/3R4/8/8/8/K6k b", 4 + 20 + 3},
                      {"8/3p4/8/3R4/8/8/8/K6k b", 4 + 5 + 3},
                      {"8/8/8/3R4/8/3p4/8/K6k b", 4 + 5 + 16 + 3},
                      {"8/8/3P4/3R4/8/8/8/K6k b", 4 + 16 + 3},
                      {"8/3n4/3P4/3R4/8/8/8/K6k b", 4 + 3},
                      {"6R1/8/8/8/8/8/8/K6k b", 20 + 13},
                      {"7k/8/8/8/8/4K3/P7/RN6 b", 16 - 20 - 14},
                      {"2b4k/RR6/8/8/8/8/8/K7 b", 2 * (20 + 30 + 24 + 8) + 8 - 6},
                      {"7k/R7/8/8/8/8/1P6/K7 b", 20 + 50},
                  });
    // The same shut-in rook costs 14 in the middlegame but 7 in the opening.
    expect_scores(pieces_in(Opening), {{"7k/8/8/8/8/4K3/P7/RN6 b", 16 - 20 - 7}});
}

TEST(Pieces, QueensWantToBeNearAnExposedKing) {
    expect_scores(pieces_in(Middle), {
                                         {"8/8/8/8/3Q4/8/8/K6k b", 12 + 3},
                                         {"7k/RQ6/8/8/8/8/8/K7 b", 20 + 30 + 24 + 10},
                                         {"6k1/8/8/8/Q7/8/PPPPPP2/K7 b", -10 - 31},
                                     });
    expect_scores(pieces_in(Opening), {{"8/8/8/8/3Q4/8/8/K6k b", 6 + 3}});

    const auto with_mover_in_danger = [](position& p) {
        // The index is set by hand, showing that evaluate_pieces reads king_danger and so needs it
        // filled beforehand. Here 20 * 20 / 16 = 25 joins the 30.
        p.king_danger[p.stm] = 10;
        return evaluate_pieces(p);
    };
    expect_scores(with_mover_in_danger, {{"6Q1/8/8/8/8/8/8/K6k b", 30 + 20 * 20 / 16}});
}

}  // namespace
}  // namespace morvane
