/*
 * Prepares positions for the evaluation tests and checks a term against expected scores.
 * game_position resets what the evaluation keeps between calls, so that no case depends on the one
 * before. expect_scores runs each term on a position and on its mirror with colours exchanged,
 * which catches a term that treats the two sides differently.
 */
#include "eval/fixtures.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "eval/evaluate.h"
#include "eval/pawn_hash.h"
#include "eval/pawn_structure.h"
#include "eval/phase_tables.h"

namespace morvane {
namespace {

std::string with_cases_swapped(std::string text) {
    for (char& letter : text)
        letter = std::isupper(letter) ? std::tolower(letter) : std::toupper(letter);
    return text;
}

}  // namespace

std::string mirrored(std::string_view fen) {
    // A FEN without a castling field leaves the "-" in place.
    std::string placement, side, castling = "-";
    std::istringstream{std::string(fen)} >> placement >> side >> castling;
    std::string turned;
    std::istringstream rows(placement);
    // Puts each row before the earlier ones, which reverses the ranks but keeps the files:
    // "4k3/8/8/8/8/8/8/1N2K3 b" becomes "1n2k3/8/8/8/8/8/8/4K3 w - -".
    for (std::string row; std::getline(rows, row, '/');)
        turned = turned.empty() ? row : row + "/" + turned;
    return with_cases_swapped(turned) + (side == "w" ? " b " : " w ") +
           with_cases_swapped(castling) + " -";
}

// Returns the one shared position, so the next call overwrites it.
position& game_position(std::string_view fen) {
    position& p = set_up(fen);
    init_evaluation();
    recompute_phase_tables(p);
    clear_pht();
    eval_stats = {};
    p.pawn_info = evaluate_pawn_structure(p);
    p.eval_king_sq = p.king_sq;
    return p;
}

// Changes only the phase bits; the phase tables stay as they were.
void force_phase(position& p, std::uint32_t phase) { p.pflg = (p.pflg & ~GAME_PHASE_BITS) | phase; }

// A window too wide for evaluate to leave early with a bound.
int full_score(position& p) { return evaluate(-32000, 32000, p); }

void expect_scores(const std::function<int(position&)>& term,
                   std::initializer_list<scored_position> cases) {
    for (const auto& [fen, score, mirror_score] : cases) {
        EXPECT_EQ(term(game_position(fen)), score) << fen;
        EXPECT_EQ(term(game_position(mirrored(fen))), mirror_score) << "the mirror of " << fen;
    }
}

}  // namespace morvane
