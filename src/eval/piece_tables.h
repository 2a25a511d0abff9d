// What each square is worth to each piece, as [colour][square]. Written out for Black, whose back
// rank is the top row.
#pragma once

#include "eval/table_builders.h"

namespace morvane {

// clang-format off
inline constexpr auto knight_pst = from_blacks({
    -50, -20, -12, -7, -7, -15, -25, -50,
    -20, -20,   0,  0,  0,   0, -20, -20,
    -14,  -6,   3,  3,  3,   3,  -6, -14,
    -10,   0,   5,  5,  5,   5,   0, -10,
     -8,   2,   6,  6,  6,   6,   2,  -8,
    -14,  -6,   5,  6,  6,   5,  -6, -14,
    -25, -25,   4,  4,  4,   4, -25, -25,
    -50, -25,  -8, -7, -7,  -8, -25, -50,
});

// Added on top of knight_pst, and only where no enemy pawn can come to attack the knight. A 12
// counts once without a pawn's support, as 24 with it, or as 18 when a single pawn supports a
// knight that can be traded. Squares with 0 are skipped altogether.
inline constexpr auto knight_outpost = from_blacks({
    0, 0, 0,  0,  0, 0, 0, 0,
    0, 0, 0,  0,  0, 0, 0, 0,
    0, 0, 0,  0,  0, 0, 0, 0,
    0, 0, 0,  4,  4, 0, 0, 0,
    0, 0, 8, 10, 10, 8, 0, 0,
    0, 0, 9, 12, 12, 9, 0, 0,
    0, 0, 3,  4,  4, 3, 0, 0,
    0, 0, 0,  0,  0, 0, 0, 0,
});

// The number of squares the bishop attacks is added to this. The sign matters too: only squares
// above 0 count as posts that enemy pawns can harry.
inline constexpr auto bishop_pst = from_blacks({
    -25, -15, -8, -4, -4, -10, -15, -25,
    -15,   3,  0,  0,  0,   0,   3, -15,
     -8,   2,  3,  3,  3,   3,   2,  -8,
     -4,   2,  4,  6,  6,   4,   2,  -4,
     -4,   2,  4,  6,  6,   4,   2,  -4,
     -8,   0,  4,  4,  4,   4,   0,  -8,
    -15,  -6,  2,  2,  2,   2,  -6, -15,
    -25, -15,  0,  0,  0,   0, -15, -25,
});

// The seventh rank earns nothing extra here, since its bonus is worked out separately from the
// enemy king and pawns.
inline constexpr auto rook_pst = from_blacks({
      0, 0, 3, 4, 4, 3, 0,   0,
    -11, 0, 2, 4, 4, 2, 0, -11,
    -11, 0, 2, 4, 4, 2, 0, -11,
    -11, 0, 2, 4, 4, 2, 0, -11,
      0, 0, 2, 4, 4, 2, 0,   0,
      0, 0, 2, 4, 4, 2, 0,   0,
      0, 0, 2, 4, 4, 2, 0,   0,
      0, 0, 2, 4, 4, 2, 0,   0,
});

// In the opening a gain is halved but a loss stays whole: 12 becomes 6, while -10 remains -10.
inline constexpr auto queen_pst = from_blacks({
    -10, -8,  0,  0,  0,  0, -8, -10,
    -10, -4,  4,  4,  4,  4, -4, -10,
    -10, -1,  8,  8,  8,  8, -1, -10,
    -10,  2, 11, 12, 12, 11,  2, -10,
     -8,  2,  8,  9,  9,  8,  2,  -8,
     -5,  1,  6,  6,  6,  6,  1,  -5,
     -2,  0,  3,  3,  3,  3,  0,  -2,
      0,  0,  0,  0,  0,  0,  0,   0,
});
// clang-format on

}  // namespace morvane
