#include <algorithm>
#include <cstring>
#include <random>

#include "board/legality.h"
#include "search/mid_search.h"
#include "search/search_fixture.h"
#include "search/time_check.h"
#include "search/top_search.h"
#include "support/sanitizers.h"

namespace morvane {
namespace {

using Search = search_fixture;

// Everything but the phase and the evaluation's scratch.
std::string men_and_rights(const position& p) {
    return head_of(p).substr(offsetof(position, brdK), 144) + head_of(p).substr(0, 28) +
           std::to_string(p.pflg) + ' ' + std::to_string(p.fifty);
}

TEST_F(Search, FindsMatesAtTheirDistance) {
    const struct {
        const char *fen, *move;
        int moves, depth;
    } cases[] = {
        {"kbK5/pp6/1P6/8/8/8/8/R7 w", "a1a6", 2, 6},
        {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq -", "d5f6", 2, 5},
        {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq -", "f8c5", 3, 7},
        {"4r2k/2pRP1pp/2p5/p4pN1/2Q3n1/q5P1/P3PP1P/6K1 w", "g5f7", 4, 8},
        {"2q1nk1r/4Rp2/1ppp1P2/6Pp/3p1B2/3P3P/PPP1Q3/6K1 w", "e7e8", 5, 9},
    };
    // Under a sanitizer no search goes deeper than 7, which halves the time; the mate in five is
    // the one that shows a mate taken from the hash at the wrong distance, at any depth.
    constexpr int DEEPEST = per_build(LAST_ITERATION, 7);
    for (const auto& [fen, move, moves, depth] : cases) {
        const search_outcome outcome = search_to_depth(start(fen), std::min(depth, DEEPEST));
        EXPECT_EQ(move_to_coord(outcome.move), move) << fen;
        EXPECT_EQ(outcome.score, mate_at(2 * moves)) << fen;
    }
}

TEST_F(Search, SolvesPlainTactics) {
    const struct {
        const char *fen, *move;
        int least, most;
    } cases[] = {
        {"q3k3/5ppp/8/1N6/8/8/P4PPP/6K1 w", "b5c7", 400, 1600},  // a fork
        {"8/q1P1k3/8/8/8/8/6PP/7K w", "c7c8n", 600, 1800},       // by underpromotion
        {"6k1/6p1/8/7Q/8/8/qr4PP/1r3N1K w", "h5e8", 0, 0},       // a perpetual check
        {"7k/ppp5/8/PPP5/8/8/8/7K w", "b5b6", 600, 2400},        // a breakthrough
    };
    for (const auto& [fen, move, least, most] : cases) {
        const search_outcome outcome = search_to_depth(start(fen), 8);
        EXPECT_EQ(move_to_coord(outcome.move), move) << fen;
        EXPECT_GE(outcome.score, least) << fen;
        EXPECT_LE(outcome.score, most) << fen;
    }
}

TEST_F(Search, MatesABareKingWithinFiftyMoves) {
    // Depth 7 takes a sanitized build forty seconds for the queen's mate; depth 6 still fails when
    // the mating term is missing or does not drive the king to the edge.
    const int depth = per_build(7, 6);
    for (const char* fen : {"8/8/8/4k3/8/8/8/K6Q w", "8/8/8/4k3/8/8/8/K6R w"}) {
        position& p = start(fen);
        while (!legal_moves(p).empty() && p.fifty < 100) {
            p.pflg &= ~Rep;
            start_afresh(p);
            make_root_move(search_to_depth(p, depth).move, p);
        }
        EXPECT_TRUE(legal_moves(p).empty() && in_check(p)) << position_to_fen(p).c_str();
    }
}

TEST_F(Search, IsRepeatable) {
    const std::uint64_t nodes = search_to_depth(start(BUSY_FEN), 7).nodes;
    search_to_depth(start(START_FEN), 6);
    EXPECT_EQ(search_to_depth(start(BUSY_FEN), 7).nodes, nodes);
}

TEST_F(Search, LeavesNothingBehindWhereverItIsStopped) {
    static int polls_left;
    search_hooks = {[] { return true; }, [] { ctl_stopnow = --polls_left == 0; }};
    machine_speed_index = 10;
    std::mt19937 random(4);
    int stopped = 0;
    for (int round = 0; round < 40; ++round) {
        position& p = start(round % 2 ? BUSY_FEN : START_FEN, 7);
        const std::string before = men_and_rights(p);
        const repetition_table repetitions = p.rep3table;
        polls_left = round == 0 ? 0 : 1 + static_cast<int>(random() % 300);
        ctl_stopnow = false;

        const int score = search_top(-MATE, MATE, 0, 0, NODE_PRINCIPAL, p);
        stopped += is_stopped(score);
        ASSERT_EQ(is_stopped(score), ctl_stopnow);
        ASSERT_EQ(men_and_rights(p), before);
        ASSERT_EQ(std::memcmp(&repetitions, &p.rep3table, sizeof repetitions), 0);
        ASSERT_TRUE(std::ranges::none_of(ht, [](const ht_entry& e) { return e.flags & HT_BUSY; }));
    }
    EXPECT_EQ(stopped, 39);
}

TEST_F(Search, AStopIsNotTakenForMate) {
    position& p = start("4r2k/8/8/8/8/8/8/4K3 w");
    ctl_stopnow = true;
    EXPECT_EQ(search_top(-MATE, MATE, 0, 0, NODE_PRINCIPAL, p), STOPPED);
}

// The plies before the search starts stand for a line of many extensions.
TEST_F(Search, StaysWithinTheLastPly) {
    for (const std::string_view fen : {BUSY_FEN, std::string_view("8/1k6/8/3q4/8/2Q5/6K1/8 w")}) {
        position& p = start(fen, LAST_ITERATION);
        p.crntply = LAST_PLY - 4;
        p.plies[LAST_PLY].crntmv = MARK_DRAW;
        const int score = search_mid(-MATE, MATE, 30 * ONE_PLY, 0, NODE_PRINCIPAL, p);
        EXPECT_FALSE(is_stopped(score));
        EXPECT_NE(p.plies[LAST_PLY - 1].crntmv, NO_MOVE);
        EXPECT_EQ(p.plies[LAST_PLY].crntmv, MARK_DRAW);
    }
}

}  // namespace
}  // namespace morvane
