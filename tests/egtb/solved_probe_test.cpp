// From the position to the value, through files that hold true tables.

#include <gtest/gtest.h>

#include <algorithm>

#include "board/make_move.h"
#include "board/notation.h"
#include "egtb/probe.h"
#include "support/positions.h"
#include "support/scratch_directory.h"
#include "support/solved_tables.h"

namespace morvane {
namespace {

// The sanitizers see one position in this many.
#ifdef __SANITIZE_ADDRESS__
constexpr int THINNING = 11;
#else
constexpr int THINNING = 1;
#endif

constexpr bitboard ANYWHERE = ~bitboard{0};

std::optional<egtb_result> probe(const position& p) {
    const std::optional<egtb_probe_state> state = probe_egtb_position(p);
    return state ? read_egtb_result(*state) : std::nullopt;
}

bool is_legal(const ending& e) { return solved_entry(e) != ILLEGAL_ENTRY; }

// The FEN for the message is built only on a mismatch, as this runs for millions of endings. After
// a first failure in the test, further mismatches are passed over in silence, so one broken table
// yields one report. The ending stays on the board afterwards, and the pawn test relies on that
// when it goes on with `pos`.
void expect_solved_result(const ending& e) {
    const position& p = put_on_board(e);
    if (probe(p) == solved_result(e) || testing::Test::HasFailure()) return;
    EXPECT_EQ(probe(p), solved_result(e)) << position_to_fen(p).c_str();
}

// Both formats of these tables, each read through a cache of one block and through a large one.
void with_every_set_up(std::initializer_list<std::string_view> names, auto check) {
    for (const table_format format : {table_format::PLAIN, table_format::COMPRESSED}) {
        // A new directory for each format keeps the files of one from lying beside those of the
        // other. The tables are written once and then opened twice, so `check` runs four times in
        // all.
        const scratch_directory directory;
        for (const std::string_view name : names) write_table(directory.path(), name, format);
        for (const int blocks : {1, 1024}) {
            SCOPED_TRACE(testing::Message()
                         << "format " << static_cast<int>(format) << ", " << blocks << " blocks");
            use_tables(directory.path(), blocks);
            check();
        }
    }
}

// `samples` counts the placements drawn, not the visits, since illegal ones are dropped without a
// replacement. The fixed seed makes each run draw the same endings. Odd turns take the material as
// named and even ones the same with the colours exchanged.
void for_legal_samples(std::string_view name, int samples, auto visit) {
    std::mt19937 random(8);
    const ending material = material_of(name);
    for (int i = 0; i < samples / THINNING; ++i) {
        const ending e =
            random_placement(i % 2 ? material : with_colours_exchanged(material), random);
        if (is_legal(e)) visit(e);
    }
}

// The result that follows from those after each of the engine's legal moves.
int result_by_one_ply(position& p) {
    // Puts results in order of preference for the side to move. A quick win beats a slow one (3
    // gives 996, 10 gives 989), a draw gives 0, and a slow loss beats a quick one (-10 gives -989,
    // -3 gives -996).
    const auto worth = [](int result) {
        return result == 0 ? 0 : (result > 0 ? 999 : -999) - result;
    };
    const std::vector<move_word> moves = legal_moves(p);
    // Stalemate is 0. A result of -1 means mated on the board; as the lowest worth of all it is
    // also the right start for the search of the maximum, since any real move replaces it.
    int best = moves.empty() && !current_ply(p).incheck ? 0 : -1;
    for (const move_word move : moves) {
        make_move(move, p);
        const int reply = solved_result(ending_of(p));
        undo_move(move, p);
        // The reply is seen from the other side, so its sign turns, and a loss grows by the move
        // just made. A reply of -1 (mated) becomes a win in 1, and a reply of 1 becomes -2.
        best = std::max(best, reply > 0 ? -reply - 1 : -reply,
                        [&](int a, int b) { return worth(a) < worth(b); });
    }
    return best;
}

void expect_longest_win(std::string_view name, int moves) {
    int longest = 0;
    // Without pawns, turning and mirroring the board brings any square into the triangle a1-d1-d4,
    // so ten squares stand for all 64. A pawn has a direction, which breaks most of these
    // symmetries, and kpk therefore gets the whole board.
    for_each_placement(
        material_of(name),
        board_of(A1, B1, C1, D1, B2, C2, D2, C3, D3, D4) | (name == "kpk" ? ANYWHERE : 0),
        [&](const ending& e) { longest = std::max(longest, solved_result(e)); });
    EXPECT_EQ(longest, moves) << name;
}

TEST(Solver, FindsTheKnownLongestWins) {
    expect_longest_win("kqk", 10);
    expect_longest_win("krk", 16);
    expect_longest_win("kpk", 28);
    expect_longest_win("kbnk", 33);
    expect_longest_win("kqkr", 35);

    // Entries count down from 127 as the mate gets further away: 126 is mate in one by Rh8, -126
    // is mated already, and -125 is mated after the one move Kb8. The last position is stalemate,
    // hence 0.
    EXPECT_EQ(solved_entry(ending_of(set_up("k7/8/1K6/8/8/8/8/7R w"))), 126);
    EXPECT_EQ(solved_entry(ending_of(set_up("k6R/8/1K6/8/8/8/8/8 b"))), -126);
    EXPECT_EQ(solved_entry(ending_of(set_up("k7/8/1K6/8/8/8/8/7R b"))), -125);
    EXPECT_EQ(solved_entry(ending_of(set_up("k7/1R6/1K6/8/8/8/8/8 b"))), 0);
}

TEST(SolvedProbe, EveryPositionOfThreeMen) {
    const auto names = {std::string_view("kpk"), {"knk"}, {"kbk"}, {"krk"}, {"kqk"}};
    with_every_set_up(names, [&] {
        int seen = 0;
        for (const std::string_view name : names) {
            for (ending e : {material_of(name), with_colours_exchanged(material_of(name))}) {
                for (const colour to_move : {WHT, BLK}) {
                    e.stm = to_move;
                    for_each_placement(e, ANYWHERE, [&](const ending& placed) {
                        if (++seen % THINNING == 0 && is_legal(placed))
                            expect_solved_result(placed);
                    });
                }
            }
        }
        // Counts placements before thinning and legality, to show that the loops left nothing out.
        // The factor 4 is two colour assignments times two sides to move; four tables have 64
        // squares for the third man and kpk has 48. That makes 4749696.
        EXPECT_EQ(seen, 4 * (4 * 64 * 63 * 62 + 48 * 63 * 62));
    });
}

TEST(SolvedProbe, SamplesOfFourMenAndOfAColourSymmetricTable) {
    with_every_set_up({"kqkr", "krkr"}, [] {
        EXPECT_EQ(egtb_max_men, 4);
        for (const std::string_view name : {"kqkr", "krkr"})
            for_legal_samples(name, 10000, expect_solved_result);
        // No table for three men was written here, so krk has to be refused although larger tables
        // are open.
        EXPECT_FALSE(probe_egtb_position(set_up("k7/8/1K6/8/8/8/8/7R w")));
        EXPECT_FALSE(probe_egtb_position(set_up(START_FEN)));
    });
}

// One test, because solving kpkp means solving fourteen other tables first.
TEST(SolvedProbe, PawnAgainstPawn) {
    const scratch_directory directory;
    write_table(directory.path(), "kpkp");
    use_tables(directory.path());

    // This probe takes kings, pawns and the side to move, but no en passant square. Its answer is
    // therefore compared with the value of `e`, not with that of `tried`.
    const auto race = [](const position& p) {
        return probe_egtb_for_eval(p.stm, p.brdK[WHT], p.brdK[BLK], p.brdP[WHT], p.brdP[BLK]);
    };
    int changed_by_en_passant = 0, of_these_in_check = 0;
    for_legal_samples("kpkp", 2000000, [&, seen = 0](const ending& e) mutable {
        // Endings that cannot follow a double push are plentiful, so one in twenty of them is
        // enough, while those with a push are all kept.
        const std::optional<ending> pushed = after_double_push(e);
        if (!pushed && ++seen % 20 != 0) return;

        const ending& tried = pushed.value_or(e);
        expect_solved_result(tried);
        ASSERT_EQ(result_by_one_ply(pos), solved_result(tried)) << position_to_fen(pos).c_str();
        ASSERT_EQ(race(pos), solved_result(e)) << position_to_fen(pos).c_str();
        if (solved_result(tried) == solved_result(e)) return;
        ++changed_by_en_passant;
        of_these_in_check += current_ply(pos).incheck != 0;
    });
    // Guards against a sample that proves nothing: some endings must change their value through en
    // passant, and some of those must be in check.
    EXPECT_GT(changed_by_en_passant, 0);
    EXPECT_GT(of_these_in_check, 0);

    // The switch alone must silence the probe, while the tables are still open and `pos` holds the
    // last ending tried.
    egtb_enabled = false;
    EXPECT_EQ(race(pos), std::nullopt);
}

}  // namespace
}  // namespace morvane
