/*
 * Pins the three ways of writing a move: coordinates, the padded text and the numbered listing.
 * Each row goes through all three functions, and marks, which are not real moves, have to yield a
 * text too. Castling moves are composed with both squares 0, so e1g1 or e8c8 must follow from
 * colour and kind.
 */
#include "board/notation.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(Notation, WritesMovesAndMarks) {
    const struct {
        move_word move;
        const char *coordinates, *text, *listed;
    } cases[] = {
        {compose_move(WHT, kind::pawn_push, E2, E4), "e2e4", " e2-e4  ", " 1(54)  e2-e4  "},
        {compose_move(WHT, kind::pxq_r, B7, A8), "b7a8r", " b7:a8W ", " 2( 8)  b7:a8W "},
        {compose_move(BLK, kind::prom_n, B2, B1), "b2b1n", " b2-b1S ", " 3(53)  b2-b1S "},
        {compose_move(BLK, kind::bxn, G4, F3), "g4f3", "Gg4:f3  ", " 4(31) Gg4:f3  "},
        {compose_move(WHT, kind::castle_short, 0, 0), "e1g1", "0 - 0   ", " 5(48) 0 - 0   "},
        {compose_move(BLK, kind::castle_long, 0, 0), "e8c8", "0-0-0   ", " 6(49) 0-0-0   "},
        {NO_MOVE, "0000", "  BRAK  ", " 7( 0)   BRAK  "},
        {null_move(BLK), "0000", "NULL MOVE", " 8(60) NULL MOVE"},
        {MARK_DRAW, "0000", "HT", " 9(63) RP"},
        {MARK_LATER_MOVE_CUT, "0000", "HT", "10(63) BT2"},
        {MARK_SPLIT_RESULT, "0000", "DS", "11(63) DS"},
        {MARK_SPLIT_RESULT | E4 << 12, "0000", "DS", "12(63) DS"},  // only the from field counts
        {MARK_DRAW | 5 << 6, "0000", "??", "13(63) ??"},
    };
    // Declared outside the loop because move_listing_text advances it: the listings count from 1
    // to 13, so rows cannot be reordered or inserted without renumbering.
    unsigned counter = 0;
    for (const auto& [move, coordinates, text, listed] : cases) {
        EXPECT_EQ(move_to_coord(move), coordinates);
        EXPECT_EQ(move_text(move), text);
        EXPECT_STREQ(move_listing_text(move, counter).c_str(), listed);
    }
}

}  // namespace
}  // namespace morvane
