/*
 * Plays games through the engine's own record and checks what taking back restores, when a game
 * counts as over and which test positions can be loaded. A position enters through the FEN slot,
 * moves are matched by their text against the engine's moves, and the verdict is then read from
 * the game record. All this works on global state such as `pos`, `game_ply` and the root lists, so
 * the fixture starts a new game for each test.
 */
#include "engine/game_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>

#include "engine/test_positions.h"
#include "engine/verdicts.h"
#include "search/tables.h"
#include "support/positions.h"

namespace morvane {
namespace {

class GameRecord : public testing::Test {
protected:
    // Members are constructed before this body runs, so the new game begins with `tables` in
    // place.
    GameRecord() { new_game(); }

    // Two steps: the FEN fills its slot, and loading the slot puts the position on the board. A
    // failed assertion leaves only this helper, not the test that called it.
    static void start_from(std::string_view fen) {
        ASSERT_TRUE(load_fen(fen) && load_test_position(FEN_SLOT)) << fen;
    }

    static void play_game(const std::string& moves) {
        std::istringstream texts(moves);
        // Each text is matched in the position reached so far, and the first one that fits no move
        // ends the playing. An empty string plays nothing.
        for (std::string text; texts >> text;) {
            ASSERT_NE(match_move_text(text), NO_MOVE) << text;
            playmove(match_move_text(text), MOVE_BETWEEN_TURNS);
        }
    }

    // A game that goes on has no verdict, and the default one turns that into an empty line.
    static std::string_view result() {
        return judge_game_position().value_or(verdict{}).result_line;
    }

    plain_tables tables{*table_sizes_for(1)};
};

TEST_F(GameRecord, TakingBackRestoresEverything) {
    start_from(BUSY_FEN);
    play_game("a2a4");
    const auto before = std::make_unique<position>(pos);
    const std::vector<move_word> earlier_moves = listed_moves(prev_root_lists);

    play_game("b4a3 e1c1 h3g2 e5f7 g2h1q");
    // Set by hand to tell the two kinds of taking back apart: the ponder kind must leave the count
    // alone, and the game kind must set it to 0. Together the five calls undo the five moves
    // played since the copy was made.
    moves_out_of_book = 3;
    backmove(PONDER_TAKEBACK);
    EXPECT_EQ(moves_out_of_book, 3);
    for (int i = 0; i < 4; ++i) backmove(GAME_TAKEBACK);

    EXPECT_EQ(moves_out_of_book, 0);
    EXPECT_EQ(game_ply, 1);
    EXPECT_EQ(head_of(pos), head_of(*before));
    EXPECT_EQ(std::memcmp(&pos.rep3table, &before->rep3table, sizeof pos.rep3table), 0);
    EXPECT_EQ(listed_moves(prev_root_lists), earlier_moves);
    EXPECT_NE(match_move_text("b4a3"), NO_MOVE);

    // One move is left, so the second call meets an empty record and must leave `game_ply` at 0.
    backmove(GAME_TAKEBACK);
    backmove(GAME_TAKEBACK);
    EXPECT_EQ(game_ply, 0);
}

// The position after the opening counts as the first occurrence and each cycle adds one, so two
// cycles normally suffice. Three are needed where a right held at the start is lost on the way.
// The last cycle reaches the same men after five plies with Black to move; if the side were
// ignored, the draw would come one cycle too early.
TEST_F(GameRecord, RepetitionIsJudgedByTheRules) {
    const struct {
        std::string_view fen;
        std::string opening, cycle;
        int cycles;  // after the opening, until the position has been there three times
    } cases[] = {
        {START_FEN, "", "g1f3 g8f6 f3g1 f6g8", 2},
        // The first time there was a right to castle,
        {"r3k3/8/8/8/8/8/8/4K2R w K -", "", "h1h2 a8a7 h2h1 a7a8", 3},
        // or to take en passant.
        {"4k3/8/8/8/3p4/8/4P3/4K3 w - -", "e2e4", "e8d8 e1d1 d8e8 d1e1", 3},
        // A pinned pawn has no such right, and without a pawn there is none.
        {"3k4/8/8/8/3p4/8/4P3/3RK3 w - -", "e2e4", "d8e8 e1f1 e8d8 f1e1", 2},
        {START_FEN, "e2e4", "g8f6 g1f3 f6g8 f3g1", 2},
        // A king whose rooks have both moved has no right to lose.
        {"r3k3/8/8/8/8/8/8/4K2R w K -", "h1h2 a8a7", "e1e2 e8e7 e2e1 e7e8", 2},
        // The same men with the other side to move are another position.
        {"4k3/8/8/8/8/8/8/R3K3 w - -", "", "e1d1 e8d8 d1d2 d8e8 d2e1 e8f8 e1f1 f8f7 f1e1 f7e8", 2},
    };
    for (const auto& [fen, opening, cycle, cycles] : cases) {
        start_from(fen);
        play_game(opening);
        for (int i = 0; i < cycles; ++i) {
            // Asked before each cycle, so that a verdict after only two occurrences fails as well.
            EXPECT_EQ(result(), "") << fen << ", cycle " << i;
            play_game(cycle);
            // Moves of the game must not leave this flag set, even when they repeat a position.
            EXPECT_FALSE(has_flag(pos, Rep));
        }
        EXPECT_EQ(result(), "1/2-1/2 {Draw by repetition}\n") << fen;
    }
}

// The count runs in single moves: 99 before a quiet move makes 100 and a draw, 98 does not. Mate
// on that same move comes before the draw. Where the king takes the rook on a2, a lone bishop is a
// draw, but two knights, or a bishop against a knight, are not.
TEST_F(GameRecord, EndsOfTheGame) {
    const struct {
        std::string_view fen;
        std::uint16_t fifty;
        std::string move;
        std::string_view result;
    } cases[] = {
        {"7k/8/6K1/8/8/8/8/R7 w - -", 99, "a1a8", "1-0 {White mates}\n\n"},
        {"r7/8/8/8/8/6k1/8/7K b - -", 0, "a8a1", "0-1 {Black mates}\n\n"},
        {"7k/8/6K1/8/8/8/8/5Q2 w - -", 0, "f1f7", "1/2-1/2 {Stalemate}\n\n"},
        {"7k/8/6K1/8/8/8/8/R7 w - -", 99, "a1a2", "1/2-1/2 {Draw 50 move rule}\n"},
        {"7k/8/6K1/8/8/8/8/R7 w - -", 98, "a1a2", ""},
        {"7k/8/8/8/8/8/r7/KB6 w - -", 0, "a1a2", "1/2-1/2 {Draw insuffucient material}\n"},
        {"7k/8/8/8/8/8/r7/KNN5 w - -", 0, "a1a2", ""},
        {"6nk/8/8/8/8/8/r7/KB6 w - -", 0, "a1a2", ""},
    };
    for (const auto& [fen, fifty, move, expected] : cases) {
        start_from(fen);
        // Has to follow the loading, which sets up the whole position, and to come before the move
        // that is to be counted.
        pos.fifty = fifty;
        play_game(move);
        EXPECT_EQ(result(), expected) << fen;
        // Once the game has ended on the board there is nothing to claim, not even with the count
        // at 100.
        if (move_count(root_lists) == 0) {
            EXPECT_FALSE(find_draw_claim()) << fen;
        }
    }
}

TEST_F(GameRecord, OnlyFilledSlotsLoad) {
    for (int slot = -1; slot <= 70; ++slot) {
        const bool filled = (slot >= 1 && slot <= 13) || slot == FEN_SLOT || slot == START_SLOT ||
                            (slot >= 31 && slot <= 65);
        const std::string before = head_of(pos);
        EXPECT_EQ(load_test_position(slot), filled) << slot;
        // A refused slot must leave the board as it was. For a filled one this also asks that it
        // differ from the position loaded before it.
        EXPECT_EQ(head_of(pos) != before, filled) << slot;
    }
    // Castling rights come from the slot's flags, or else from where the men stand.
    ASSERT_TRUE(load_test_position(7));
    EXPECT_NE(match_move_text("e8g8"), NO_MOVE);
    ASSERT_TRUE(load_test_position(31));
    EXPECT_NE(match_move_text("e1g1"), NO_MOVE);
}

}  // namespace
}  // namespace morvane
