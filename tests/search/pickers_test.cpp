/*
 * Checks the order and completeness of the moves that the top, mid and quiescence searches are
 * served. A helper drains the picker of one layer on the global position and returns the moves as
 * text, which is then compared with the legal moves or with an expected order. Killers, the hash
 * move and root move times have to be recorded before that, since they decide the order.
 */
#include "search/pickers.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <random>

#include "search/killers.h"
#include "search/quiescence_picker.h"
#include "search/search_fixture.h"

namespace morvane {
namespace {

using testing::ElementsAre;
using texts = std::vector<std::string>;

class Pickers : public search_fixture {
protected:
    static texts served(search_layer layer, move_word hash_move = NO_MOVE,
                        search_node_type type = NODE_PRINCIPAL) {
        // Stands in for the table slot from which the picker takes the hash move. It lives only as
        // long as this call, so the picker must not be used again without a new slot.
        ht_entry stored{0, 0, 0, HT_OLDEST, without_key(hash_move)};
        check_squares enemy_king{};
        generate_legal_moves(pos);
        reset_picker(type, pos);
        current_ply(pos).ht_slot = &stored;
        current_ply(pos).lists.picker.remaining = 2;
        if (layer == QUIESCENCE_SEARCH) start_qsce_picker(false, 0, pos);

        texts moves;
        // The loop ends at a move word of zero. The null move also turns up in the result, as
        // "0000", so its word is not zero.
        while (const move_word move =
                   layer == TOP_SEARCH ? pick_top_move(PROBE_HAS_MOVE, pos)
                   : layer == MID_SEARCH
                       ? pick_mid_move(current_ply(pos).lists, PROBE_HAS_MOVE, enemy_king, pos)
                       : pick_qsce_move(pos))
            moves.push_back(move_to_coord(move));
        return moves;
    }

    // Underpromotions are left to the top search.
    static texts sorted(texts moves) {
        std::erase_if(moves,
                      [](const std::string& text) { return text.size() == 5 && text[4] != 'q'; });
        std::ranges::sort(moves);
        return moves;
    }
};

TEST_F(Pickers, ServeEveryLegalMoveOnce) {
    std::mt19937 random(5);
    const auto check = [&](position& p) {
        const std::vector<move_word> legal = legal_moves(p);
        if (legal.empty()) return;
        texts expected;
        std::ranges::transform(legal, std::back_inserter(expected), move_to_coord);
        // The killer and the hash move are drawn from the legal moves and can even be the same
        // one. Each of them must still be served a single time, not again when its turn comes in
        // the ordinary lists.
        update_killers(legal[random() % legal.size()], p);
        const move_word hash_move = legal[random() % legal.size()];
        ASSERT_EQ(sorted(served(TOP_SEARCH, hash_move)), sorted(expected));
        ASSERT_EQ(sorted(served(MID_SEARCH, hash_move)), sorted(expected));
    };
    for_random_positions(5, 12, check);
    // The position stays the same, but each round draws another killer and another hash move.
    for (int i = 0; i < 20; ++i) check(set_up(MOST_MOVES_FEN));
}

TEST_F(Pickers, ServeInStages) {
    position& p = start("4k3/8/2p5/3p3n/8/8/3Q3R/K7 w", 8);
    p.crntply = 3;
    generate_legal_moves(p);
    // The order of the calls matters. The move recorded last, h2h1, is served as the first killer,
    // and a1b2 follows because it was recorded twice, ahead of a1b1.
    for (const char* killer : {"a1a2", "a1b1", "a1b2", "a1b2", "h2h1"})
        update_killers(move_named(p, killer), p);

    const texts mid = served(MID_SEARCH, move_named(p, "d2d1"), NODE_SCOUT);
    // The null move and the hash move lead, then comes the capture of the loose knight, then the
    // killers. The queen's capture of the guarded pawn on d5 loses material and waits until the
    // end.
    EXPECT_THAT(texts(mid.begin(), mid.begin() + 6),
                ElementsAre("0000", "d2d1", "h2h5", "h2h1", "a1b2", "a1b1"));
    EXPECT_EQ(mid.back(), "d2d5");
    EXPECT_EQ(served(TOP_SEARCH, move_named(p, "d2d1"))[9], "d2d5") << "after four quiet moves";
}

TEST_F(Pickers, TheRootTriesTheSlowestMovesFirst) {
    position& p = start(START_FEN, 8);
    root_node_order = true;
    // The move with 9 ticks must come before the one with 5. A count of 0 earns no place in front,
    // so b2b3 is not third.
    for (const auto& [text, ticks] : {std::pair("h2h3", 5), {"a2a3", 9}, {"b2b3", 0}})
        record_root_move_nodes(move_named(p, text), ticks, {});
    // What was recorded counts for the next iteration only, so the lists have to change places
    // before the picker can use them.
    switch_root_lists();
    const texts moves = served(TOP_SEARCH);
    EXPECT_THAT(texts(moves.begin(), moves.begin() + 3), ElementsAre("a2a3", "h2h3", "e2e3"));
    EXPECT_EQ(moves.size(), 20);
}

TEST_F(Pickers, QuiescenceDropsRiskyCaptures) {
    start("3r3k/3p4/8/8/8/8/3R4/K7 w");
    // The pawn on d7 is guarded by a rook, so taking it with a single rook loses material. A
    // second rook behind the first makes the capture good, but it is dropped again once a loose
    // knight can be taken instead.
    EXPECT_THAT(served(QUIESCENCE_SEARCH), ElementsAre());
    start("3r3k/3p4/8/8/8/8/3R4/K2R4 w");
    EXPECT_THAT(served(QUIESCENCE_SEARCH), ElementsAre("d2d7"));
    start("3r3k/3p4/8/8/8/8/3R2n1/K2R4 w");
    EXPECT_THAT(served(QUIESCENCE_SEARCH), ElementsAre("d2g2"));
}

// White has 72 captures and no promotion here, more than the tactical list holds. Each capture is
// either served or dropped.
TEST_F(Pickers, QuiescenceServesWhatOverflowsTheTacticalList) {
    position& p = start("2B5/kp1n1Qp1/2B1p2Q/2N1Q2n/p2QrbQ1/KQ1p1Q1p/pp1R1NqR/1Q1r1Q1b w");
    const std::ptrdiff_t captures = std::ranges::count_if(legal_moves(p), is_tactical);
    // Guards the premise of the test: should the list grow beyond the number of captures, nothing
    // would overflow and the rest would prove nothing.
    ASSERT_GT(captures, std::ssize(current_ply(p).lists.tactical_list));
    reset_picker(NODE_PRINCIPAL, p);
    start_qsce_picker(false, -MATE, p);
    int served = 0;
    while (pick_qsce_move(p)) ++served;
    // Dropped captures are counted as futility hits, so the two numbers must add up to the total.
    // A capture lost in the overflow would make the sum too small, one served twice too large.
    EXPECT_EQ(served + stats.fut_qsce_moves.hits, captures);
}

}  // namespace
}  // namespace morvane
