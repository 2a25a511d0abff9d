// Extensions, reductions and pruning: the rules that decide how deep a move is searched.

#include "board/geometry.h"
#include "search/pruning.h"
#include "search/reductions.h"
#include "search/search_fixture.h"
#include "search/threats.h"

namespace morvane {
namespace {

class DepthRules : public search_fixture {
protected:
    // Makes the moves so that they end at `ply`.
    static void reach(std::string_view fen, const std::string& moves, int ply, int iteration) {
        // Moves are four characters with a space between, so the length plus one, divided by five,
        // counts them: "c3d5 c6d5" gives 10 / 5 = 2 and an empty string 1 / 5 = 0. The start is
        // set back by that many plies.
        start(fen, iteration).crntply = ply - static_cast<int>((moves.size() + 1) / 5);
        descend(moves);
    }

    // Works on the position that reach() has set up, so it has to come after it. The remaining
    // plies are those of depth 0 at the current ply.
    static search_node prepared(node_flags flags = 0, int alpha = -2) {
        survey_position(pos);
        current_ply(pos).lists.picker.remaining = remaining_plies(0, pos.crntply);
        return {pos, alpha, alpha + NULL_WINDOW, 0, flags, NODE_SCOUT};
    }
};

TEST_F(DepthRules, Extensions) {
    constexpr std::string_view CHECK = "4k3/pp6/8/8/8/8/PP6/K6R w";
    constexpr std::string_view TRADE = "3qk3/pp6/2p5/3n4/8/2N5/PPP5/K2Q4 w";
    // With rooks on the board a push of the passed pawn is only remembered, and a second one
    // clears the flag. In the rows with just kings and pawns the flag counts on to 2 *
    // PATH_PASSER_PUSH, and the extension grows from 64 to 144.
    constexpr std::string_view PASSER = "r3k2r/pp6/8/6P1/8/8/PP6/K2R3R w";
    // TWO stands for a path that already holds two checks. The check h1e1 then earns 63, where a
    // first check earns 160 or 186 in the rows above.
    constexpr node_flags CHECKED = PATH_CHECK_1_PLY_AGO, TWO = PATH_CHECK_1 | PATH_CHECK_2;
    const struct {
        std::string_view fen;
        const char* moves;
        int ply, iteration;
        // These flags come in from the path and child_flags go on to the next node, so a row also
        // tests how the path's memory ages: CHECKED followed by a quiet move becomes
        // PATH_CHECK_2_PLIES_AGO.
        node_flags flags;
        int extension;
        node_flags child_flags;
    } cases[] = {
        {CHECK, "h1e1", 11, 12, 0, 160, CHECKED | PATH_CHECK_1},
        {CHECK, "h1e1", 5, 12, 0, 186, CHECKED | PATH_CHECK_1},
        {CHECK, "h1e1", 16, 12, PATH_CHECK_1, 101, CHECKED | PATH_CHECK_2},
        {CHECK, "h1e1", 12, 20, TWO, 63, CHECKED},
        {CHECK, "h1e1", 8, 20, TWO, 63, CHECKED | PATH_CHECK_3},
        {CHECK, "h1h2", 5, 12, CHECKED, 0, PATH_CHECK_2_PLIES_AGO},
        {TRADE, "c3d5 c6d5", 5, 14, 0, 113, PATH_RECAPTURE_1},
        {TRADE, "c3d5 c6d5", 9, 10, PATH_RECAPTURE_1, 128, PATH_RECAPTURE_2},
        {TRADE, "c3d5 c6d5", 9, 10, PATH_RECAPTURE_1 | PATH_RECAPTURE_2, 0, PATH_LOOSE_RECAPTURE},
        {PASSER, "g5g6", 5, 12, 0, 0, PATH_PASSER_PUSH},
        {PASSER, "g5g6", 5, 12, PATH_PASSER_PUSH, 0, 0},
        {"4k3/7p/8/P7/8/8/7P/K7 w", "a5a6", 9, 12, 0, 64, PATH_PASSER_PUSH},
        {"4k3/7p/8/P7/8/8/7P/K7 w", "a5a6", 9, 12, PATH_PASSER_PUSH, 144, 2 * PATH_PASSER_PUSH},
    };
    for (const auto& c : cases) {
        reach(c.fen, c.moves, c.ply, c.iteration);
        search_node node = prepared(c.flags);
        prepare_node(node);
        EXPECT_EQ(node.ext, c.extension) << "case " << &c - cases;
        EXPECT_EQ(node.child_flags, c.child_flags) << "case " << &c - cases;
    }
}

TEST_F(DepthRules, LateMoveReductions) {
    const struct {
        const char* move;
        // The number is the move's place in the order. At ply 1 of iteration 8 the fifth move
        // keeps its depth, the tenth loses 3 and the 43rd loses 64, while iteration 7 reduces none
        // of them there.
        int ply, iteration, number, reduced_above, see, reduction;
    } cases[] = {
        {"a2a3", 1, 8, 5, 0, 0, 0},      {"a2a3", 1, 8, 10, 0, 0, -3},
        {"a2a3", 1, 8, 43, 0, 0, -64},   {"a2a3", 1, 7, 43, 0, 0, 0},
        {"a2a3", 2, 12, 43, 0, 0, 0},    {"a2a3", 3, 8, 5, 0, 0, -2},
        {"a2a3", 5, 8, 10, 0, 0, 0},     {"a2a3", 6, 8, 10, 0, 0, -96},
        {"a2a3", 6, 8, 4, 0, 0, 0},      {"a2a3", 5, 9, 10, 0, 0, -20},
        {"a2a3", 5, 9, 10, -80, 0, -10}, {"e5f7", 5, 9, 10, 0, -400, -10},
        {"g2h3", 5, 9, 10, 0, 200, -5},  {"a2a3", 12, 16, 20, 0, 0, -256},
    };
    for (const auto& c : cases) {
        reach(BUSY_FEN, "", c.ply, c.iteration);
        // A reduction made earlier on the path softens a later one: at ply 5 of iteration 9 the
        // tenth move loses 20, but only 10 when the root's entry holds -80. A see of -400 also
        // gives -10, and one of 200 gives -5.
        pos.plies[ROOT_PLY].lmr_reduction = c.reduced_above;
        current_ply(pos).move_see = c.see;
        EXPECT_EQ(late_move_reduction(move_named(pos, c.move), c.number, pos), c.reduction)
            << "case " << &c - cases;
    }
}

TEST_F(DepthRules, ThreatsAndTheMovesThatMeetThem) {
    reach("r3k3/pp6/1b5r/8/2n5/8/PP3R2/1K1N3R w", "", 10, 10);
    const move_lists legal = generate_legal_moves(pos);
    const auto named = [&](const char* text) {
        return find_move_by_text(legal, text) & MOVE_IDENTITY_BITS;
    };
    search_node node = prepared();
    prepare_node(node);
    analyse_threats(pos);
    EXPECT_EQ(node.picker.en_prise, board_of(F2, H1));
    // Both rooks are attacked, but the knight on d1 guards f2 and at the same time cuts h1 off
    // from the king's side. The loose rook on h1 is therefore the main threat.
    EXPECT_EQ(std::pair(node.picker.threat_square, node.picker.threat_value),
              std::pair(int{H1}, 900));
    EXPECT_EQ(node.picker.threat_block_squares, segment_mask[H1][H6]);
    // From f1 the rook guards h1 along the first rank, from f3 it does not.
    EXPECT_TRUE(move_defends_threatened(named("f2f1"), pos));
    EXPECT_FALSE(move_defends_threatened(named("f2f3"), pos));
    // The knight on c4 has no defender, and the c-file between it and c2 is open.
    EXPECT_EQ(move_threat_class(named("f2c2"), pos), THREATENS_LOOSE_MAN);

    check_squares enemy_king{};
    node.picker.frontier = 1;
    prepare_pruning(node, enemy_king);
    // No picker runs in this test, so the phase is set by hand.
    node.picker.move_phase = PHASE_QUIETS;
    // A quiet move survives when it does something about the position: h1g1 saves the threatened
    // rook, f2e2 gives check and f2c2 attacks the loose knight. The other two do none of this and
    // are pruned.
    for (const auto& [text, kept] : {std::pair("h1g1", true),
                                     {"f2e2", true},
                                     {"f2c2", true},
                                     {"a2a3", false},
                                     {"f2g2", false}}) {
        move_word move = named(text);
        EXPECT_EQ(judge_later_move(node, move, enemy_king) != PRUNE, kept) << text;
    }
}

TEST_F(DepthRules, FutilityNeedsMaterialLostSinceTheRoot) {
    // White is a rook down here. Measured against a root balance of 0 that is a loss made during
    // the search, and pruning is allowed at plies 9 and 10 of iteration 10, but not at 8 or 11.
    // With -600 already at the root, ply 10 gets level 0 as well.
    for (const auto& [ply, iteration, root_material, level] : {std::tuple(10, 10, 0, 1),
                                                               {9, 10, 0, 2},
                                                               {8, 10, 0, 0},
                                                               {10, 10, -600, 0},
                                                               {11, 10, 0, 0}}) {
        reach("r3k2r/pp6/8/8/8/8/PP6/R3K3 w", "", ply, iteration);
        pos.root_material = root_material;
        search_node node = prepared();
        check_squares enemy_king{};
        prepare_node(node);
        prepare_pruning(node, enemy_king);
        EXPECT_EQ(node.picker.futility_level, level) << ply;
    }
}

}  // namespace
}  // namespace morvane
