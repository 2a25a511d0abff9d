/*
 * Builds positions for tests from FEN text, from named moves or by random play. set_up fills the
 * shared `pos` and returns a reference to it, so a later call overwrites what an earlier one
 * returned. Moves are made as root moves and the legal moves are generated again after each.
 */
#include "support/positions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <stdexcept>

#include "board/legal_moves.h"
#include "board/make_move.h"
#include "board/notation.h"

namespace morvane {
namespace {

constexpr std::string_view RANDOM_STARTS[] = {
    START_FEN,
    BUSY_FEN,
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
    "8/2p1p1p1/3p4/KP3P1r/1R1p1p1k/8/2P1P1P1/8 w",
};
constexpr int RANDOM_GAME_PLIES = 200;

void play_move(position& p, move_word move) {
    make_root_move(move, p);
    generate_legal_moves(p);
}

}  // namespace

position& set_up(std::string_view fen) {
    std::string text(fen);
    // One blank means that the text ends after the side to move, as the last of RANDOM_STARTS
    // does.
    if (std::ranges::count(text, ' ') == 1) text += " - -";
    const std::optional<test_position> record = parse_fen(text);
    if (!record || !setup_valid_position(*record, pos)) throw std::invalid_argument(text);
    generate_legal_moves(pos);
    return pos;
}

std::vector<move_word> listed_moves(const move_lists& lists) {
    std::vector<move_word> moves;
    for (const auto list : all_lists(lists))
        for (const move_slot slot : list) moves.push_back(move_of(slot));
    return moves;
}

std::vector<move_word> legal_moves(position& p) { return listed_moves(generate_legal_moves(p)); }

move_word move_named(position& p, std::string_view coordinates) {
    const move_word move = find_move_by_text(generate_legal_moves(p), coordinates);
    if (move == NO_MOVE) throw std::invalid_argument("illegal move " + std::string(coordinates));
    return move;
}

void play(position& p, std::string_view moves) {
    std::istringstream words{std::string(moves)};
    // Each word is looked up after the moves before it were played; an illegal one throws and
    // leaves those on the board.
    for (std::string word; words >> word;) play_move(p, move_named(p, word));
}

std::string head_of(const position& p) {
    return {reinterpret_cast<const char*>(&p), POSITION_HEAD_BYTES};
}

void for_random_positions(unsigned seed, int games, const std::function<void(position&)>& visit) {
    // The same seed gives the same sequence of numbers, so a failure can be repeated.
    std::mt19937 random(seed);
    for (int game = 0; game < games; ++game) {
        position& p = set_up(RANDOM_STARTS[game % std::size(RANDOM_STARTS)]);
        for (int ply = 0; ply < RANDOM_GAME_PLIES; ++ply) {
            SCOPED_TRACE(position_to_fen(p).c_str());
            visit(p);
            if (testing::Test::HasFailure()) return;
            // Generated afresh, since `visit` may have changed the lists. The game goes on from
            // the position that `visit` leaves behind.
            const std::vector<move_word> moves = legal_moves(p);
            if (moves.empty()) break;
            play_move(p, moves[random() % moves.size()]);
            p.pflg &= ~Rep;
        }
    }
}

}  // namespace morvane
