/*
 * Runs each move generator on set positions and compares the keys, marks, order or completeness of
 * the moves it lists. Thin wrappers give the generators one signature, so a table can name them,
 * and generated_by runs one on the global position and reads the root's lists. A position must
 * therefore be set up before a generator is run. sort_moves is tested apart from them, against the
 * standard stable sort.
 */
#include "board/generators.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <random>

#include "board/history.h"
#include "board/legality.h"
#include "board/notation.h"
#include "support/positions.h"

namespace morvane {
namespace {

move_lists& root_lists() { return pos.plies[ROOT_PLY].lists; }

// Worked out afresh on each call, because the squares depend on the position that pos holds at
// that moment.
check_squares enemy_king() {
    check_squares record{};
    fill_enemy_king_squares(record, pos);
    return record;
}

void captures() { generate_captures(ALL_PROMOTIONS, 0, pos); }
// The margin decides the mark. In ROOK_TAKES_KNIGHT the rook of 900 goes for a knight of 600, a
// loss of 300: losing with a margin of 0, safe with 399.
void captures_with_margin() { generate_captures(ALL_PROMOTIONS, 399, pos); }
void careful_quiets() { generate_quiet_moves(pos); }
void fast_quiets() { generate_mid_quiets(enemy_king(), pos); }
void evasions() { generate_evasions(pos); }
void qsce_captures() { generate_qsce_captures(pos); }
void qsce_checks() { generate_qsce_checks(enemy_king(), pos); }

// Clears the lists first, so that no moves of an earlier run are read. The moves stay in the
// root's lists afterwards, where the tests look them up by text.
std::vector<move_word> generated_by(void (*generator)()) {
    clear_lists(root_lists());
    generator();
    return listed_moves(root_lists());
}

std::vector<std::string> texts_of(const std::vector<move_word>& moves) {
    std::vector<std::string> texts;
    std::ranges::transform(moves, std::back_inserter(texts), move_to_coord);
    return texts;
}

// Near twins in the table show what changes a key or mark. With the c5 pawn attacking the rook on
// d4, b1c3 leaves it there and is marked losing, while d4d3 takes it away and is safe. Among the
// evasions, capturing the checking rook gets 68, a king step 64 and a block 61.
TEST(Generators, KeyAndMarkTheirMoves) {
    constexpr std::string_view ROOK_TAKES_KNIGHT = "7k/8/2p5/3n4/8/8/3R4/K7 w";
    constexpr std::string_view PROMOTIONS = "r6k/1P6/8/8/8/8/8/1K6 w";
    constexpr std::string_view MIDDLEGAME =
        "r1bq1rk1/ppp2ppp/2n2n2/3pp3/8/2NPPN2/PPP1BPPP/R2Q1RK1 w";
    const struct {
        void (*generator)();
        std::string_view fen, move;
        int key;
        move_word marks;
    } cases[] = {
        {captures, "7k/8/8/3r4/8/2N5/8/K7 w", "c3d5", 135, MOVE_SAFE},
        {captures, "7k/8/2p5/3r4/8/2N5/8/K7 w", "c3d5", 132, MOVE_SAFE},
        {captures, "7k/8/2p5/3b4/8/2N5/8/K7 w", "c3d5", 64, MOVE_SAFE},
        {captures, "7k/8/8/3p4/4P3/8/8/K7 w - d6", "e4d5", 66, MOVE_SAFE},
        {captures, "7k/8/8/3pP3/8/8/8/K7 w - d6", "e5d6", 130, MOVE_SAFE},
        {captures, ROOK_TAKES_KNIGHT, "d2d5", 0, MOVE_LOSING},
        {captures_with_margin, ROOK_TAKES_KNIGHT, "d2d5", 0, MOVE_SAFE},
        {captures, PROMOTIONS, "b7a8q", 150, MOVE_SAFE},
        {captures, PROMOTIONS, "b7a8n", 0, MOVE_SAFE},
        {captures, PROMOTIONS, "b7b8n", 143, MOVE_SAFE},
        {captures, PROMOTIONS, "b7b8r", 15, MOVE_LOSING},

        {careful_quiets, START_FEN, "g1f3", 37, MOVE_SAFE},
        {careful_quiets, START_FEN, "b1a3", 27, MOVE_SAFE},
        {careful_quiets, START_FEN, "e2e3", 47, MOVE_SAFE},
        {careful_quiets, START_FEN, "e2e4", 35, MOVE_SAFE},
        {careful_quiets, START_FEN, "a2a3", 29, MOVE_SAFE},
        {careful_quiets, BUSY_FEN, "e1g1", 42, MOVE_SAFE},
        {careful_quiets, BUSY_FEN, "e1c1", 37, MOVE_SAFE},
        {careful_quiets, "6k1/8/8/2p5/3R4/8/8/KN6 w", "b1c3", 29, MOVE_LOSING},
        {careful_quiets, "6k1/8/8/2p5/3R4/8/8/KN6 w", "d4d3", 35, MOVE_SAFE},
        {careful_quiets, "6k1/8/8/2p5/3R4/8/8/KN2Q3 w", "e1b4", 1, MOVE_LOSING},
        {careful_quiets, MIDDLEGAME, "g1h1", 23, MOVE_SAFE},

        {fast_quiets, START_FEN, "g1f3", 38, MOVE_SAFE},
        {fast_quiets, START_FEN, "b1a3", 30, MOVE_SAFE},
        {fast_quiets, START_FEN, "a2a3", 30, MOVE_SAFE},
        {fast_quiets, MIDDLEGAME, "g1h1", 27, MOVE_SAFE},
        {fast_quiets, MIDDLEGAME, "c3e4", 23, MOVE_LOSING},
        {fast_quiets, "6k1/8/8/3N4/8/8/8/K7 w", "d5f6", 96, MOVE_SAFE},
        {fast_quiets, "6k1/8/8/2p5/3R4/8/8/KN6 w", "d4d3", 41, MOVE_SAFE},

        {evasions, "4r2k/8/8/1B6/8/8/8/4K3 w", "b5e8", 68, MOVE_SAFE},
        {evasions, "4r1k1/8/8/8/3B4/8/8/4K3 w", "d4e5", 61, MOVE_SAFE},
        {evasions, "4r1k1/8/8/8/3B4/8/8/4K3 w", "e1d1", 64, MOVE_SAFE},

        {qsce_captures, "7k/8/8/3n4/8/8/3R4/K7 w", "d2d5", 6, MOVE_SAFE},
        {qsce_captures, ROOK_TAKES_KNIGHT, "d2d5", 2, MOVE_SAFE | MOVE_DOUBTFUL},
        {qsce_captures, "7k/8/2p5/3r4/8/2N5/8/K7 w", "c3d5", 7, MOVE_SAFE},
        {qsce_captures, PROMOTIONS, "b7a8q", 10, MOVE_SAFE},
        {qsce_captures, PROMOTIONS, "b7b8q", 9, MOVE_SAFE},
    };
    for (const auto& [generator, fen, text, key, marks] : cases) {
        set_up(fen);
        generated_by(generator);
        const move_word move = find_move_by_text(root_lists(), text);
        EXPECT_EQ(key_of(move), key) << fen << ' ' << text;
        // Other bits of the move word are left out of the comparison. A move can carry two marks:
        // the losing rook capture is both safe and doubtful in qsce_captures.
        EXPECT_EQ(move & (MOVE_SAFE | MOVE_DOUBTFUL | MOVE_LOSING), marks) << fen << ' ' << text;
    }
}

// The keys of the two generators differ, 37 and 38 for g1f3 at the start, and so may their order.
// Sorting the texts leaves only the moves themselves to compare, and a duplicate would still show.
TEST(Generators, BothQuietGeneratorsGiveTheSameMoves) {
    for_random_positions(3, 16, [](position& p) {
        if (in_check(p)) return;
        auto careful = texts_of(generated_by(careful_quiets));
        auto fast = texts_of(generated_by(fast_quiets));
        std::ranges::sort(careful);
        std::ranges::sort(fast);
        ASSERT_EQ(careful, fast);
    });
}

TEST(Generators, HistoryBreaksTiesAndAMovedPieceWaits) {
    set_up(START_FEN);
    iteration_depth = 10;
    // d2d3 and e2e3 share the top key, so a history score of 1 puts d2d3 in front; once the
    // history is cleared e2e3 leads again.
    history[WHT][0][squares_index(move_named(pos, "d2d3"))] = 1;
    EXPECT_THAT(texts_of(generated_by(careful_quiets)).front(), "d2d3");
    clear_history();
    EXPECT_THAT(texts_of(generated_by(careful_quiets)).front(), "e2e3");

    // Marks the knight on g1 as a piece that has moved already, which lowers the key of g1f3 from
    // 38 to 32.
    current_ply(pos).moved_piece_squares[WHT][KNIGHT] = board_of(G1);
    generated_by(fast_quiets);
    EXPECT_EQ(key_of(find_move_by_text(root_lists(), "g1f3")), 32);
}

// The sort takes a short road when every history score fits in 16 bits, so both roads are fed long
// lists full of ties, on the key alone and on key and history together.
TEST(Generators, SortMovesOrdersByKeyThenHistoryAndKeepsTies) {
    // A fixed seed makes a failure repeatable.
    std::mt19937 random(7);
    // The limits lie on both sides of the 16-bit boundary: 65535 still fits, 65536 does not.
    for (const std::uint32_t history_limit : {3u, 65535u, 65536u, 0xffffffffu}) {
        for (int size = 0; size <= std::ssize(move_lists{}.quiet_list); size += 13) {
            std::vector<move_slot> list;
            for (int i = 0; i < size; ++i) {
                // Each entry gets its own pair of squares, 6 and 1 for entry 70, so two tied
                // entries that changed places would be noticed. The keys are 1, 41, 81 or 121,
                // which makes ties frequent.
                const move_word move = with_key(compose_move(WHT, kind::knight, i % 64, i / 64),
                                                1 + static_cast<int>(random() % 4) * 40);
                const std::uint32_t score = random() % 2 ? 0 : random() % history_limit;
                // About one entry in eight gets the limit itself, since the remainder above always
                // stays below it.
                list.push_back(compose_slot(move, random() % 8 ? score : history_limit));
            }
            std::vector<move_slot> expected = list;
            std::ranges::stable_sort(expected, std::greater{}, order_of);
            sort_moves(list);
            ASSERT_EQ(list, expected) << "history below " << history_limit << ", size " << size;
        }
    }
}

TEST(Generators, TheSearchGetsOnlyQueenEvasionsAndTwoSoundChecks) {
    set_up("2r4K/1P6/8/8/8/8/8/k7 w");
    // The pawn could also capture on c8 as a rook, bishop or knight, but those evasions are not to
    // be listed.
    EXPECT_THAT(texts_of(generated_by(evasions)),
                testing::UnorderedElementsAre("b7c8q", "h8g7", "h8h7"));

    set_up("6k1/5ppp/8/3N4/8/8/8/KR2R3 w");  // Nf6+ would lose the knight
    // The order counts here. e1e8 is a check too and is not expected, so the generator does not
    // promise every check.
    EXPECT_THAT(texts_of(generated_by(qsce_checks)), testing::ElementsAre("d5e7", "b1b8"));
}

}  // namespace
}  // namespace morvane
