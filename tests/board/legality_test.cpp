/*
 * Compares three sources of truth about legality: the check and pin data held for the current ply,
 * the verdict on stored moves, and the generated list of legal moves. Positions are set up on the
 * shared `pos` or come from for_random_positions, and accepts_stored joins the engine's separate
 * checks into the one answer that is held against the list.
 */
#include "board/legality.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "board/legal_moves.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "support/positions.h"

namespace morvane {
namespace {

// The second check depends on the position: evasions have their own routine, and it is consulted
// only after the general validation has passed.
bool accepts_stored(move_word move, const position& p) {
    return validate_stored_move(move, p) &&
           (in_check(p) ? check_stored_evasion(move, p) : check_stored_move(move, p));
}

TEST(Legality, DescribesChecksAndPins) {
    const ply_entry& ply = pos.plies[ROOT_PLY];
    set_up("4r2k/8/8/8/8/3n4/8/4K3 w");
    // The low two bits read 3 for a double check and 1 for the single one below. No interposition
    // or capture meets two checkers at once, so coverbrd is empty here.
    EXPECT_EQ(ply.incheck, 3 | ROOK << 2 | E8 << 5 | KNIGHT << 11 | D3 << 14);
    EXPECT_EQ(ply.coverbrd, 0);

    set_up("4r2k/8/8/b7/7q/2N5/4B3/4K3 w");
    EXPECT_EQ(ply.incheck, 1 | QUEEN << 2 | H4 << 5);
    EXPECT_EQ(ply.coverbrd, board_of(F2, G3, H4));
    EXPECT_EQ(ply.bindbrd, board_of(C3, E2));
}

TEST(Legality, StoredMovesAreAcceptedExactlyWhenLegal) {
    std::set<move_word> seen;
    std::mt19937 random(2);
    int visits = 0;
    for_random_positions(2, 32, [&](position& p) {
        const move_lists& legal = current_ply(p).lists;
        const auto check = [&](move_word move) {
            // A stored en passant capture is expected to be refused in check even when it is
            // legal.
            const bool expected =
                find_move(legal, move) && !(in_check(p) && kind_of(move) == kind::ep);
            ASSERT_EQ(accepts_stored(move, p), expected)
                << move_to_coord(move) << ' ' << kind_of(move);
        };
        for (const move_word move : listed_moves(legal)) {
            seen.insert(move & MOVE_IDENTITY_BITS);
            check(move);
            // What a torn hash entry might hold.
            const move_word torn = move ^ (random() & (random() % 2 ? 0xff : 0x7ff00));
            if (kind_legality(kind_of(torn)) < LEGALITY_CASTLING) check(torn);
        }
        // Moves remembered from other positions are tried as well. The set keeps growing, so this
        // is done on every 16th visit, and after a double step, where en passant matters.
        if (++visits % 16 == 0 || has_flag(p, Pawn2))
            for (const move_word move : seen) check(move);
    });
}

TEST(Legality, EnPassantMustNotExposeTheKing) {
    const struct {
        const char* fen;
        bool legal;
    } cases[] = {
        {"7k/3p4/8/K3P2r/8/8/8/8 b", false},  // both pawns leave the rank
        {"7k/3p4/8/K3P1Nr/8/8/8/8 b", true},
        {"4r2k/3p4/8/4P3/8/8/8/4K3 b", false},  // pinned on the file
        {"1b5k/3p4/8/4P3/8/6K1/8/8 b", true},   // along the pin
        {"7k/3p4/8/4P3/4K3/8/8/8 b", true},     // takes the checker
        {"7k/1b1p4/8/4P3/4K3/8/8/8 b", false},  // takes the checker, but opens the diagonal
    };
    for (const auto& [fen, legal] : cases) {
        setup_position(*parse_fen(std::string(fen) + " - -"), pos);
        make_root_move(compose_move(BLK, kind::pawn_push, D7, D5), pos);
        const move_word capture = compose_move(WHT, kind::ep, E5, D6);
        EXPECT_EQ(find_move(generate_legal_moves(pos), capture) != NO_MOVE, legal) << fen;
        // With the king on e4, d7-d5 gives check: e5xd6 is in the legal list, yet as a stored move
        // it must be refused.
        EXPECT_EQ(accepts_stored(capture, pos), legal && !in_check(pos)) << fen;
    }
}

}  // namespace
}  // namespace morvane
