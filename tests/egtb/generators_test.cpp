/*
 * Tests the generators of captures, quiet moves and evasions in two ways: their moves are compared
 * as a set with the legal moves, and their exact order, keys and marks with written listings. Both
 * ways go through generate(), which in check takes the evasions, quiet ones included, and ignores
 * the filter.
 */
#include "egtb/generators.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "board/legality.h"
#include "board/notation.h"
#include "support/positions.h"

namespace morvane {
namespace {

// Needs the attack maps and the check word, which generate_legal_moves leaves behind.
std::vector<move_word> generate(position& p, const egtb_capture_filter& filter, bool with_quiets) {
    clear_lists(current_ply(p).lists);
    if (in_check(p)) {
        gen_egtb_evasions(p);
    } else {
        gen_egtb_captures(filter, p);
        if (with_quiets) gen_egtb_quiets(p);
    }
    return listed_moves(current_ply(p).lists);
}

// Each move with its key, and a question mark when it is doubtful.
std::string listing(std::string_view fen, const egtb_capture_filter& filter = {},
                    bool with_quiets = false) {
    std::string text;
    for (const move_word move : generate(set_up(fen), filter, with_quiets))
        text.append(move_to_coord(move))
            .append(is_doubtful(move) ? "?" : ":")
            .append(std::to_string(key_of(move)) + ' ');
    return text;
}

std::vector<move_word> bare_and_sorted(std::vector<move_word> moves) {
    // Keys and order may differ between the generators and are evened out. Sorting keeps
    // duplicates, so a move listed twice still fails the comparison.
    for (move_word& move : moves) move &= MOVE_IDENTITY_BITS | MOVE_TACTICAL;
    std::ranges::sort(moves);
    return moves;
}

void expect_the_legal_moves(position& p) {
    std::vector<move_word> expected = legal_moves(p);
    std::erase_if(expected, [](move_word move) {
        const int move_kind = kind_of(move);
        return (kind_flags(move_kind) & KIND_CASTLING) ||
               (kind_promotes(move_kind) && kind_promoted(move_kind) != QUEEN);
    });
    std::vector<move_word> moves = generate(p, {}, true);
    // Outside check the generators may list moves that are not legal, and these are taken out
    // first; evasions must be legal as they come.
    if (!in_check(p))
        std::erase_if(moves, [&](move_word move) { return !check_legality(move, p); });
    EXPECT_EQ(bare_and_sorted(moves), bare_and_sorted(expected));
}

TEST(GuidedGenerators, GiveTheLegalMovesButCastlingAndUnderPromotion) {
    for_random_positions(11, 100, expect_the_legal_moves);
    // In the third position, capturing en passant would take both pawns off the rank between the
    // rook and the king.
    for (const std::string_view fen : {
             "k7/8/8/2PpP3/4K3/8/8/8 w - d6",  // either pawn takes the checker
             "8/8/8/4k3/2pPp3/8/8/K7 b - d3", "7k/8/8/r2pP2K/8/8/8/8 w - d6",
             "k3r3/8/8/2n5/4K3/8/8/8 w",  // double check: e3 only looks safe
             "k3r3/8/8/3p4/4K3/8/8/8 w",  // but f3, straight away from the pawn, is safe
         }) {
        SCOPED_TRACE(fen);
        expect_the_legal_moves(set_up(fen));
    }
}

TEST(GuidedGenerators, KeyAndOrderTheirMoves) {
    EXPECT_EQ(listing("r6k/1P6/8/2qpP3/1P6/8/7n/7K w - d6"),
              "b4c5:18 b7a8q:20 e5d6:2 b7b8q:15 h1h2:6 ");
    EXPECT_EQ(listing("7k/8/8/n7/1P3n2/6P1/8/K7 w"), "g3f4:6 b4a5:6 ");
    EXPECT_EQ(listing("7k/6p1/7N/1p6/2N5/8/8/K7 b"), "g7h6:6 b5c4:6 ");
    // The rook on d5 is guarded, so its 10 falls to 8 for a pawn, 7 for a knight or bishop and 5
    // for a rook. The queen taking a guarded pawn, below, gets 0.
    EXPECT_EQ(listing("7k/8/2p5/3r4/4PN2/1B6/Q7/K2R4 w"), "e4d5:8 f4d5:7 b3d5:7 d1d5:5 ");
    EXPECT_EQ(listing("7k/8/2p5/3p4/8/8/Q7/K7 w"), "a2d5:0 ");
    EXPECT_EQ(listing("7k/8/8/8/8/8/P6P/K6N w", {}, true),
              "h1g3:32 h1f2:32 h2h4:32 a2a4:32 h2h3:32 a2a3:32 a1b2:32 a1b1:32 ");
    EXPECT_EQ(listing("K6r/6P1/8/8/8/1k6/1B6/3R4 w"), "d1d8:32 a8a7:32 a8b7:32 g7g8q:0 g7h8q:0 ");
}

TEST(GuidedGenerators, FilterOnlyPlainCapturesByPawnsAndPieces) {
    constexpr std::string_view FEN = "7k/1P6/8/r1npP3/1P6/8/p7/K1R5 w - d6";
    // Only the rook's capture on c5 is marked, not the pawn's. Empty targets likewise stop just
    // the rook, while min_class drops both captures of the knight.
    EXPECT_EQ(listing(FEN, {.doubtful = board_of(C5)}), "b4a5:10 b4c5:4 e5d6:2 b7b8q:15 c1c5?1 ");
    EXPECT_EQ(listing(FEN, {.min_class = ROOK}), "b4a5:10 e5d6:2 b7b8q:15 ");
    EXPECT_EQ(listing(FEN, {.targets = {}}), "b4a5:10 b4c5:4 e5d6:2 b7b8q:15 ");
    // Even the capture of the queen, b4c5, is dropped here, but promotions, en passant and the
    // king's capture stay.
    EXPECT_EQ(listing("r6k/1P6/8/2qpP3/1P6/8/7n/7K w - d6", {.min_class = NO_VICTIM_CLASS}),
              "b7a8q:20 e5d6:2 b7b8q:15 h1h2:6 ");
}

}  // namespace
}  // namespace morvane
