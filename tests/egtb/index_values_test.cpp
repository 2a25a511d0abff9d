// Indices worked out by hand from the layout of the files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "egtb/enumerations.h"
#include "egtb/table_position.h"

namespace morvane {
namespace {

// A case gives the table, the side to move, the squares of the men and the index expected for
// them. Side 0 is the one written first in the name, whichever colour plays it on the board.
struct known_index {
    std::string_view table;
    int side;
    std::string_view a, b;  // the king's square, then the men's in the order of the name
    std::uint64_t index;
    // The square a pawn has just skipped: with d6 the pawn to be taken stands on d5.
    std::string_view ep = "";
    // Set where the squares are those of a board on which Black plays the first side. In the
    // "knppkp" row the second side's pawn on a4 has come up from a2, which leaves a3 as the square
    // to capture on.
    bool invert = false;
};

// The sums near the end spell out the layout. Squares count from a1 = 0, less the occupied ones
// below: for kbnk, e4 is 28, less a1 and c1 makes 26, and h8 is 63, less three makes 60, so the
// index is 26 * 61 + 60. Two like men on places i < j count as j * (j - 1) / 2 + i. Pawns count
// from a2, so e4 in krpkn gives 28 - 8 = 20 out of 48.
constexpr known_index KNOWN_INDICES[] = {
    {"knk", 1, "h8 g8", "d4", 28643},
    {"krk", 0, "d4 a8", "h8", 27030},
    {"krk", 0, "d4 f8", "h8", 27035},
    {"kqkr", 0, "e1 d1", "e8 a8", 682101},
    {"kqkr", 1, "e1 d1", "e8 a8", 720833},
    {"kpkp", 0, "e1 e5", "h8 d5", 3841382, "d6"},
    {"kpkp", 1, "a1 e4", "h8 d4", 3860317, "e3"},

    {"kqrbk", 0, "c2 d5 a7 f1", "g6", 52405351},
    {"kqrbk", 1, "c2 d5 a7 f1", "g6", 62303782},
    {"kbnpk", 0, "e1 c4 f3 b5", "g7", 33550245},
    {"kbnpk", 1, "e1 c4 f3 b5", "g7", 58788617},

    {"kbnkn", 0, "b3 e2 c6", "g7 h1", 56582752},
    {"kbnkn", 1, "b3 e2 c6", "g7 h1", 48293000},
    {"knnkn", 0, "a1 b1 d1", "c1 e1", 0},
    {"kbnkn", 0, "d4 g8 f8", "h8 e8", 93037199},

    {"kppkp", 0, "d2 e5 g3", "f7 d6", 20637979},
    {"kppkp", 0, "d2 e5 g3", "f7 d5", 83381801, "d6"},
    {"kppkp", 1, "h1 c4 f2", "b8 d4", 5821343},
    {"kppkp", 1, "h1 c4 f2", "b8 d4", 89288466, "c3"},
    {"kppkp", 0, "a1 c5 e5", "h8 d5", 83143583, "d6"},  // two capturers
    {"kppkp", 0, "d1 h4 b5", "f8 a5", 83249484, "a6"},  // h4 is not beside a5
    {"kppkp", 0, "d8 f5 h7", "h8 g5", 84219360, "g6"},
    {"kppkp", 0, "d8 g5 g7", "h8 h5", 84219361, "h6"},
    {"knpkp", 0, "d2 c3 e5", "f7 d5", 218837622, "d6"},
    {"knpkp", 1, "h1 e6 c4", "b8 d4", 231623896, "c3"},
    {"kppkn", 0, "d7 c5 e4", "g2 b1", 26976113, "", true},
    {"kbnkp", 1, "e1 c6 f3", "b6 g4", 93830120},

    {"knnknn", 0, "b2 d1 h1", "a8 a2 h8", 593488022},
    {"kbnkbn", 0, "d4 g8 f8", "h8 e8 d8", 5489194799},
    {"kqrknn", 1, "d4 a1 h1", "h8 a8 b8", 127783373},
    {"kqqkqq", 0, "a1 b3 e2", "h8 f8 h6", 84993557},

    {"knpkpp", 0, "c1 d3 b2", "f8 f7 g7", 486047821},
    {"knpkpp", 1, "c1 d3 b2", "f8 f7 g7", 481629526},
    {"knpkpp", 0, "c1 d3 e5", "f8 d5 g7", 5031162692, "d6"},
    {"knpkpp", 1, "c1 d3 e4", "f8 d4 g7", 4962830927, "e3"},
    {"kppkpp", 0, "e1 e2 f2", "e8 e7 f7", 243081995},
    {"kppkpp", 0, "c1 a2 d5", "g8 e5 h7", 1874539279, "e6"},
    {"kppkpp", 0, "c1 d5 f5", "g8 e5 h7", 1874539657, "e6"},
    {"kppkpp", 0, "d8 g5 g7", "h8 h5 f7", 1917741812, "h6"},

    {"knnnkn", 0, "b1 d1 e1 f2", "h8 a8", 152354690},
    {"knnnkn", 1, "b1 d1 e1 f2", "h8 a8", 64754902},
    {"kqqnkn", 0, "c3 a2 g1 e5", "h6 b8", 1890183229},
    {"kqqnkn", 1, "c3 a2 g1 e5", "h6 b8", 797784073},
    {"kbnnkr", 0, "d4 d5 e4 c2", "h8 a1", 2555902479},
    {"kbnnkr", 1, "d4 d5 e4 c2", "h8 a1", 151315018},
    {"kqrbkq", 0, "b6 d1 h3 c3", "e8 a8", 2937457780},
    {"kqrbkq", 1, "b6 d1 h3 c3", "e8 a8", 1975623124},
    {"krbnkb", 0, "a1 h8 g8 f8", "c3 e5", 152940483},
    {"krbnkb", 1, "a1 h8 g8 f8", "c3 e5", 4422667139},
    {"knnnkn", 0, "c1 d4 e4 f4", "a2 h8", 164110741},  // the kings a knight's jump apart
    {"knnnkn", 1, "c1 d4 e4 f4", "a2 h8", 90094183},
    {"knnnkn", 0, "b2 a3 h1 c1", "g7 a1", 398140555},  // both images in the kings' diagonal
    {"knnnkn", 0, "b2 c1 a8 a3", "g7 a1", 399347341},

    {"kpppkn", 0, "g1 a2 b3 h5", "c8 f6", 101845130},
    {"kpppkn", 1, "g1 a2 b3 h5", "c8 f6", 1670019811},
    {"knppkb", 0, "c7 d5 f7 g6", "h1 b1", 1353823611, "", true},
    {"knppkb", 1, "c7 d5 f7 g6", "h1 b1", 6225701630, "", true},
    {"kqqpkr", 0, "d3 a1 h7 c5", "f8 b6", 2734353563},
    {"kqqpkr", 1, "d3 a1 h7 c5", "f8 b6", 8505563405},
    {"krbpkq", 0, "e2 h1 c6 g5", "a7 d8", 4127979895},
    {"krbpkq", 1, "e2 h1 c6 g5", "a7 d8", 12849032286},
    {"kbnpkn", 0, "d8 g8 f8 h7", "h8 e8", 16186823400},
    {"kqrpkr", 0, "d8 f8 e8 h7", "h8 g8", 15660230818},
    {"kpppkr", 1, "h8 f7 g7 h7", "d8 c8", 1827875871},

    {"knnnkp", 0, "f3 b1 c5 h4", "d8 e5", 865572699},
    {"knnnkp", 1, "f3 b1 c5 h4", "d8 e5", 355119222},
    {"kbbnkp", 0, "b5 d2 e4 g1", "h6 c7", 4667544858},
    {"kbbnkp", 1, "b5 d2 e4 g1", "h6 c7", 2354631178},
    {"kpppkp", 0, "c2 a2 d4 g3", "g8 h6", 262706931},
    {"kpppkp", 1, "c2 a2 d4 g3", "g8 h6", 79568188},
    {"kpppkp", 0, "b1 e5 a3 h2", "g8 f5", 1174313485, "f6"},
    {"kpppkp", 1, "h1 d4 a2 h3", "b8 e4", 1345889771, "d3"},
    {"kpppkp", 0, "d8 g5 e2 h4", "a8 h5", 1196632735, "h6"},  // legal, but not in the file
    {"knppkp", 0, "c8 f6 b4 g7", "e1 a4", 4739349574, "a3", true},
    {"kbnpkp", 0, "h2 b2 c3 g5", "a8 h5", 12908207330, "h6"},
    {"kbnpkp", 1, "h2 b2 c3 g4", "a8 h4", 13660716426, "g3"},

    // The order of the remaining men, where the cases above leave it open. The kings are the first
    // pair and the leading men stand on their lowest squares, so that the leading value is 0.
    {"kbnk", 1, "c1 e4 h8", "a1", 26 * 61 + 60},
    {"kbbnk", 1, "c1 e4 h8 f4", "a1", (60 * 59 / 2 + 26) * 62 + 27},
    {"kbnnk", 1, "c1 f4 e4 h8", "a1", 27 * 1830 + 60 * 59 / 2 + 26},
    {"krpkn", 1, "c1 h8 e4", "a1 b1", 59 * 48 + 20},
    {"krpkn", 1, "c1 e4 h7", "a1 b1", 25 * 48 + 47},
    {"krpkp", 1, "c8 d5 e4", "a8 a7", 34 * 47 + 20},
    {"krnkbn", 1, "c1 d5 e4", "a1 b1 d1", 3540 + 31 * 59 + 24},  // leading value 1
    {"krnkbp", 1, "c8 d5 e4", "a8 b8 a7", 28 * 59 + 34},
    {"kbpknn", 0, "a1 b1 a2", "c1 d5 e4", 31 * 30 / 2 + 24},
    {"krpkbn", 0, "a1 e1 a2", "c1 d5 e4", 24 * 59 + 30},
    {"kbpkbp", 0, "a1 b1 b5", "c1 h8 a5", 4817128ull * 2773 + 56 * 14, "a6"},
    {"kbpknp", 1, "c1 h8 a4", "a1 b1 b4", 4648581ull * 2773 + 56 * 14, "a3"},
    {"knppkp", 1, "c1 h8 a4 h7", "a1 b4", 5208448256 + (56 * 44 + 43) * 14, "a3"},
    {"knnpkp", 1, "c1 h8 e1 a4", "a1 b4", 6793628160 + (57 * 56 / 2 + 2) * 14, "a3"},
    {"kbnpkp", 1, "c8 e5 d5 e4", "a8 a7", (35 * 59 + 34) * 47 + 20},
};

// Relies on men() yielding the king of a side before its other men, and those in the order of the
// name. The strings must hold as many squares as each side has men.
table_position position_of(const known_index& known) {
    table_position position(table_named(known.table), known.side);
    // These are copies of the views, so cutting squares off the front leaves the case itself as it
    // was.
    std::array<std::string_view, 2> squares = {known.a, known.b};
    for (table_man& man : position.men()) {
        std::string_view& left = squares[man.side];
        man.square = square_named(left);
        // A square and the blank after it take three characters, but the last square has only two
        // left, and remove_prefix() must not be given more than there are.
        left.remove_prefix(std::min<std::size_t>(3, left.size()));
    }
    if (!known.ep.empty()) position.ep = square_named(known.ep);
    return position;
}

TEST(IndexValues, AreThoseOfTheFiles) {
    init_enumerations();
    for (const known_index& known : KNOWN_INDICES) {
        const table_position position = position_of(known);
        // A failed EXPECT lets the remaining cases run, and the printed position tells which one
        // was wrong.
        EXPECT_EQ(position.index(known.invert), known.index) << position;
    }
}

// The entries that the value look-up corrects all have A's pawns on e3 and e4 and B's on file b.
TEST(IndexValues, OfTheCorrectedKppkpEntriesBelongToTheirPositions) {
    init_enumerations();
    // Every legal position tried below strikes its index off this set, so whatever is left at the
    // end belongs to none of them.
    std::set<std::uint64_t> missing = {56802428, 56811076, 56849992, 56858640,
                                       59592489, 67775659, 71071628};
    table_position position(table_named("kppkp"), 1);
    position.men()[2].square = square_named("e3");
    position.men()[3].square = square_named("e4");
    for (const char* king_a : {"c3", "d3", "d1"}) {
        // With the pawn on b2 or b3 the second king can land on the same square, which is why
        // is_legal() is asked before index().
        for (const char* king_b : {"a2", "a3", "b2", "b3"}) {
            position.king(0) = square_named(king_a);
            position.king(1) = square_named(king_b);
            // The assignment yields the man's own square, so the reference moves the pawn inside
            // the position. It starts on b2 = 9 and goes up a rank at a time to b7 = 49; the next
            // step, 57, ends the loop.
            for (int& pawn = position.men()[4].square = square_named("b2"); pawn < 56; pawn += 8)
                if (position.is_legal()) missing.erase(position.index());
        }
    }
    EXPECT_THAT(missing, testing::IsEmpty());
}

}  // namespace
}  // namespace morvane
