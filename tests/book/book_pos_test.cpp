/*
 * Checks the book's own position type, which replays moves given as text, against the engine's
 * board. Boards must agree after every legal move, whereas the key is expected to differ for
 * promotions and en passant. The remaining tests fix those differing keys, the bits of the flags
 * word, and the messages logged for refused moves.
 */
#include "board/make_move.h"
#include "board/notation.h"
#include "board/random_keys.h"
#include "book/book_fixture.h"
#include "support/positions.h"

namespace morvane {
namespace {

using testing::ContainsRegex;

TEST(BookPos, FollowsTheEnginesBoardsAndKey) {
    EXPECT_EQ(init_book_pos(), pos2pos(set_up(START_FEN)));
    for_random_positions(6, 12, [](position& p) {
        book_pos before = pos2pos(p);
        // The engine just flags a double step, while the book records the pawn's square from bit
        // 26 upwards, so the square is added by hand.
        if (has_flag(p, Pawn2)) before.flags |= std::uint32_t(to_of(prevmv(p))) << 26;
        for (const move_word move : legal_moves(p)) {
            book_pos after = before;
            ASSERT_TRUE(make_move(after, move_to_coord(move)));
            make_move(move, p);
            EXPECT_EQ(after.boards, pos2pos(p).boards) << move_to_coord(move);
            const bool odd_key = kind_flags(kind_of(move)) & (KIND_PROMOTION | KIND_EN_PASSANT);
            // The inequality cuts both ways: an ordinary move must give the engine's key, and a
            // promotion or en passant capture must not.
            EXPECT_EQ(after.key != p.hk1, odd_key) << move_to_coord(move);
            undo_move(move, p);
        }
    });
}

TEST(BookPos, FlagsRecordSideCastlingAndDoubleStep) {
    // Bit 0 means Black to move, and the double step's square is counted from a8, so e4 is 36 and
    // c5 is 26. For e1g1 the 0xa2 is made up of 0x80 for the castling, 0x20 for the h1 rook and
    // 0x02 for the king.
    const std::pair<const char*, std::uint32_t> CASES[] = {
        {"e2e4", 36u << 26 | 1},
        {"e2e4 c7c5", 26u << 26},
        {"e2e4 g8f6", 0},
        {"a1a3 h8h6", 0x48},
        {"h1h3 a8a6", 0x30},
        {"e1e3 e8e6", 0x6},
        {"e1g1 e8c8", 0xa2 | 0x414},
        {"e1c1 e8g8", 0x20a | 0x144},
        {"e1e3 a7a6 e3e1 a6a5 e1g1", 0xa3},  // rights are not tested
        {"b2b3 a7a6 c1h8", 1},               // a captured rook leaves no mark
    };
    for (const auto& [moves, flags] : CASES) EXPECT_EQ(book_pos_after(moves).flags, flags) << moves;
}

TEST(BookPos, PromotionsAndEnPassantKeepTheirOddKeys) {
    const auto key_change = [](const std::string& moves, const std::string& last) {
        return book_pos_after(moves).key ^ book_pos_after(moves + ' ' + last).key;
    };
    // White's capture takes just the captured pawn out of the key and leaves the capturing pawn's
    // squares as they were. Black's moves its pawn too, and brings in two knight terms as well.
    EXPECT_EQ(key_change("e2e4 a7a6 e4e5 d7d5", "e5d6"), hk1_of(BLK, PAWN, D5));
    EXPECT_EQ(key_change("a2a3 e7e5 a3a4 e5e4 d2d4", "e4d3"),
              hk1_of(WHT, PAWN, D4) ^ hk1_of(BLK, PAWN, E4) ^ hk1_of(BLK, PAWN, D3) ^
                  hk1_of(WHT, KNIGHT, E4) ^ hk1_of(WHT, KNIGHT, D3));
    // The promoted rook enters the key on b7, the square it came from, and not on a8. Three
    // spellings of the rook give the same result.
    for (const char* move : {"b7a8R", "b7a8r", "b7a8W"})
        EXPECT_EQ(key_change("b2b7 h7h6", move),
                  hk1_of(BLK, ROOK, A8) ^ hk1_of(WHT, PAWN, B7) ^ hk1_of(WHT, ROOK, B7));
}

TEST_F(Book, RefusedMovesChangeNothing) {
    const std::pair<const char*, const char*> CASES[] = {
        {"", "make_move.. 01"},
        {"e9e4", "make_move.. 02"},
        {"e2i4", "make_move.. 03"},
        {"e2e", "make_move.. 04"},
        {"e4e5", "make_move.. 05"},
        {"d1e8", "update_cap_hashkey.. 01.*make_move.. 50"},
        {"a2a8x", "c2fig.. 01.*update_promotion_hashkey.. 01.*make_move.. 50"},
    };
    // Every row starts from a fresh position, so equality with the initial one shows that a
    // refusal halfway through, as in d1e8, left nothing changed.
    for (const auto& [text, messages] : CASES) {
        book_pos p = init_book_pos();
        EXPECT_FALSE(make_move(p, text));
        EXPECT_EQ(p, init_book_pos());
        EXPECT_THAT(new_errors(), ContainsRegex(messages));
    }
}

}  // namespace
}  // namespace morvane
