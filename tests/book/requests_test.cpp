/*
 * Imports a few short games into a fresh book and checks which moves opening_request gives back.
 * The opening remembers its place in the game and the moves already given there, so the tests
 * first reset it, set a position or play a line. Why no move came is read from the log through
 * new_errors. Two tests need no book and run compute_weights and pick_book_move on lists made by
 * hand.
 */
#include <map>
#include <thread>

#include "book/book_fixture.h"
#include "book/candidates.h"
#include "support/positions.h"

namespace morvane {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

bool any_move(std::string_view) { return true; }

class Requests : public Book {
protected:
    void SetUp() override {
        Book::SetUp();
        ASSERT_TRUE(import(pgn("1. e4 e5 2. Nf3") + pgn("1. e4 c5", "0-1") + pgn("1. d4 d5", "?") +
                           pgn("1. c4 e6", "1-0") + pgn("1. g4 d5", "0-1")));
    }
};

TEST(Candidates, WeighGamesAndScoreForTheMover) {
    // The 10 is 6 + 1 + 3, and 150 and 50 are 200 shared 3 to 1: the last count speaks for White,
    // the middle one for Black. So b gives White the floor of 0.01 and Black the full 200.
    candidate_list list = {
        {"a", {6, 1, 3, {}}}, {"b", {0, 1, 0, {}}}, {"c", {}}, {"d", {-5, 0, 0, {}}}};
    compute_weights(list, WHT);
    EXPECT_NEAR(list[0].weight, 670.025, 0.001);  // 10^0.65 x 150
    for (const int i : {1, 2, 3}) EXPECT_EQ(list[i].weight, 0.01);
    compute_weights(list, BLK);
    EXPECT_NEAR(list[0].weight, 223.342, 0.001);
    EXPECT_EQ(list[1].weight, 200);
}

TEST(Candidates, ShareTheDrawsByWholeWeights) {
    std::map<std::string, int> picks;
    for (int draw = 0; draw <= 32767; ++draw) {
        candidate_list list = {{"a", {}, 0.9}, {"b", {}, 3.9}, {"c", {}, 1.0}};
        ++picks[pick_book_move(list, draw).value_or("none")];
    }
    // Cut to whole numbers the weights are 0, 3 and 1. The counts fit draw x 4 / 32767: under 3
    // for draws up to 24575, under 4 up to 32766, and exactly 4, past the last share, for 32767.
    EXPECT_EQ(picks, (decltype(picks){{"b", 24576}, {"c", 8191}, {"none", 1}}));
}

TEST_F(Requests, FirstMovesComeByTheirWeights) {
    std::map<std::string, int> picks;
    for (int game = 0; game < 4560; ++game) {
        opening_request(OPN_RESET_GAME);
        ++picks[opening_request(OPN_NEXT_MOVE, any_move).value_or("none")];
    }
    // The whole weights are 156 (two games, 2^0.65 x 100 = 156.9), 100 and 200, together 456, so
    // 4560 games should give ten times each. The margin is about four standard deviations.
    EXPECT_NEAR(picks["e2e4"], 1560, 130);
    EXPECT_NEAR(picks["d2d4"], 1000, 130);
    EXPECT_NEAR(picks["c2c4"], 2000, 130);
    EXPECT_EQ(picks["g2g4"], 0);
}

TEST_F(Requests, GivesEachUsableMoveOnceAndSaysWhyNoMore) {
    const struct {
        const char* line;
        strings moves;
        const char* warning;
    } CASES[] = {
        {"", {"c2c4", "d2d4", "e2e4"}, "() 16"},  // g2g4 has only lost
        {"d2d4", {"d7d5"}, "() 15"},
        {"c2c4", {}, "() 14"},
        {"d2d4 d7d5", {}, "() 13"},
        {"a2a3", {}, ""},
    };
    for (const auto& [line, moves, warning] : CASES) {
        follow(line);
        EXPECT_EQ(offered_moves(), moves) << line;
        const std::string errors = new_errors();
        EXPECT_THAT(errors, HasSubstr(warning)) << line;
        // An empty warning is found in any text, so only this check shows that a position outside
        // the book logs nothing.
        EXPECT_EQ(errors.empty(), !*warning) << line;
        EXPECT_THAT(offered_moves(), IsEmpty());
        EXPECT_THAT(new_errors(), HasSubstr("warning : opening_request() 17 - OPN_NEXT_MOVE!\n"));
    }

    follow("");
    const auto only_d4 = [](std::string_view move) { return move == "d2d4"; };
    EXPECT_EQ(opening_request(OPN_NEXT_MOVE, only_d4), "d2d4");
    // c2c4 and e2e4 have not been given yet, but the filter turns them down.
    EXPECT_EQ(opening_request(OPN_NEXT_MOVE, only_d4), std::nullopt);
}

TEST_F(Requests, FollowsTakeBacksAndSetPositions) {
    follow("e2e4 e7e5 a2a3");
    EXPECT_THAT(offered_moves(), IsEmpty());
    EXPECT_TRUE(opening_request(OPN_BACK_MOVE));
    EXPECT_EQ(opening_request(OPN_NEXT_MOVE, any_move), "g1f3");
    EXPECT_TRUE(opening_request(OPN_BACK_MOVE));
    EXPECT_EQ(opening_request(OPN_NEXT_MOVE, any_move), "c7c5");

    opening_request(OPN_SET_POSITION, set_up(START_FEN));
    EXPECT_THAT(offered_moves(), ElementsAre("c2c4", "d2d4", "e2e4"));
    // Drops the warning left by the last offer, so that the next check sees only the failed
    // take-back. A position that was set up has no earlier move to return to.
    new_errors();
    EXPECT_FALSE(opening_request(OPN_BACK_MOVE));
    EXPECT_THAT(new_errors(), HasSubstr("opening_request() 19 - OPN_BACK_MOVE!\n"));
}

TEST_F(Requests, AResultSilencesTheBookUntilTheNextGame) {
    follow("d2d4");
    EXPECT_TRUE(opening_request(OPN_RECEIVE_RESULT, 1));
    EXPECT_TRUE(opening_request(OPN_RECEIVE_RESULT, 1));
    EXPECT_FALSE(opening_request(OPN_BACK_MOVE));
    EXPECT_FALSE(opening_request(OPN_NEXT_MOVE, any_move));
    EXPECT_FALSE(opening_request(OPN_MAKE_MOVE, "d7d5"));
    EXPECT_THAT(new_errors(),
                testing::ContainsRegex(" 21 - OPN_BACK.* 10 - OPN_NEXT.* 02 - OPN_MAKE"));
    follow("d2d4");
    EXPECT_THAT(offered_moves(), ElementsAre("d7d5"));
}

TEST_F(Requests, OffersPromotionsAndWhatFollowsThem) {
    const std::string line = "a4 b5 axb5 a6 bxa6 Bb7 axb7 Nc6 ";
    ASSERT_TRUE(import(pgn(line + "bxa8=Q Qxa8", "?") + pgn(line + "bxa8=q") + pgn(line + "b8=N")));
    const std::string played = "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6";
    follow(played);
    EXPECT_THAT(offered_moves(), ElementsAre("b7a8q", "b7b8n"));
    follow(played + " b7a8q");
    EXPECT_THAT(offered_moves(), ElementsAre("d8a8"));
}

TEST_F(Requests, TheBookMayBeClosedOnAnotherThread) {
    std::jthread closer([](std::stop_token stop) {
        while (!stop.stop_requested()) close_opening();
    });
    // The loop ends with the first request that gets no move, which the log must put down to the
    // closing thread. The jthread stops and joins when it leaves scope.
    do {
        opening_request(OPN_RESET_GAME);
    } while (opening_request(OPN_NEXT_MOVE, any_move));
    EXPECT_THAT(new_errors(), HasSubstr("opening_request() 11 - OPN_NEXT_MOVE!\n"));
}

}  // namespace
}  // namespace morvane
