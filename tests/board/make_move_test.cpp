/*
 * Exercises making and undoing moves, and the repetition table that goes with them. The first test
 * compares the incrementally updated position with one rebuilt from its piece boards, and the
 * others pin flags, the fifty-move count and the repetition rule. The repetition cases depend on
 * the order of their calls, since counts from one step carry over to the next.
 */
#include "board/make_move.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "board/repetition.h"
#include "support/positions.h"

namespace morvane {
namespace {

TEST(MakeMove, KeepsTheHeadConsistentAndUndoRestoresIt) {
    const auto rebuilt = std::make_unique<position>();
    for_random_positions(1, 24, [&](position& p) {
        std::vector<move_word> moves = legal_moves(p);
        moves.push_back(null_move(p.stm));
        const std::string before = head_of(p);
        const repetition_table repetitions = p.rep3table;
        for (const move_word move : moves) {
            make_move(move, p);
            // Only the head is copied and its derived part is then computed afresh, so an update
            // that make_move forgot shows up as a difference.
            std::memcpy(rebuilt.get(), &p, POSITION_HEAD_BYTES);
            complete_from_piece_boards(*rebuilt);
            ASSERT_EQ(head_of(p), head_of(*rebuilt)) << kind_of(move);
            undo_move(move, p);
            ASSERT_EQ(head_of(p), before) << kind_of(move);
        }
        // Compared once after the whole list, so a count left behind by one of the moves is still
        // found.
        ASSERT_EQ(std::memcmp(&repetitions, &p.rep3table, sizeof repetitions), 0);
    });
}

TEST(MakeMove, SetsFlagsAndTheFiftyMoveCount) {
    const struct {
        const char* move;
        std::uint32_t flags;
        int fifty;
    } cases[] = {
        {"e1g1", Ke1 | Wh1 | OO_Wht, 8},
        {"e1c1", Ke1 | Wa1 | OOO_Wht, 8},
        {"e1e2", Ke1 | NullMv, 8},  // king and rook moves leave the null move barred
        {"a1a8", Wa1 | Wa8 | capt | NullMv, 0},
        {"b2h8", Wh8 | capt, 0},
        {"b2c3", 0, 8},
        {"g2g4", Pawn2, 0},
        {"g2g3", 0, 0},
    };
    for (const auto& [text, flags, fifty] : cases) {
        position& p = set_up("r3k2r/8/8/8/8/8/1B4P1/R3K2R w KQkq -");
        const move_word move = move_named(p, text);
        // Both flags are set beforehand to show which moves clear them: b2-c3 drops both, e1-e2
        // keeps NullMv. The count of 7 becomes 8, or 0 after a capture or pawn move.
        p.pflg = NullMv | capt;
        p.fifty = 7;
        make_move(move, p);
        EXPECT_EQ(p.pflg, flags) << text;
        EXPECT_EQ(p.fifty, fifty) << text;
    }
}

TEST(Repetition, IsTheSecondTimeInASearchOrTheThirdInAll) {
    position& p = set_up(START_FEN);
    add_repetition(p);
    clear_repetition_counts(p);
    play(p, "g1f3 g8f6 f3g1 f6g8");
    // The starting position now stands for the second time in all, but for the first time since
    // the counts were cleared, so it is no repetition yet.
    EXPECT_FALSE(has_flag(p, Rep));

    const move_word again = move_named(p, "g1f3");
    make_move(again, p);
    EXPECT_TRUE(has_flag(p, Rep));
    undo_move(again, p);

    clear_repetition_counts(p);
    play(p, "g1f3 g8f6 f3g1");
    EXPECT_FALSE(has_flag(p, Rep));
    play(p, "f6g8");
    // This is the third occurrence in all, though again the first since the last clearing.
    EXPECT_TRUE(has_flag(p, Rep));
}

TEST(Repetition, AFullRowIsLeftAlone) {
    position& p = set_up(START_FEN);
    for (int i = 1; i <= 7; ++i) {
        // The keys differ by multiples of the row count, so all seven fall into row 5. It has room
        // for six, and the seventh is given a count of 0.
        p.hk2 = i * REP3_ROWS_PER_SIDE + 5;
        add_repetition(p);
        EXPECT_EQ(current_ply(p).saved.repetition.rep_new.count, i <= 6);
    }
    p.stm = BLK;
    // Removing the position that found no room must not lower the count of one that did.
    remove_repetition(p);
    for (const rep3_entry& entry : p.rep3table[5]) EXPECT_EQ(entry.count, 1);
}

}  // namespace
}  // namespace morvane
