/*
 * Turns the game position into a verdict: a text for the log and a result line to send.
 * judge_game_position settles mate and stalemate first, then reuses find_draw_claim, which can
 * also be called alone. Both read root_lists, so it must already hold the legal moves of the
 * current position.
 */
#include "engine/verdicts.h"

#include "engine/game_record.h"
#include "logs/log_files.h"
#include "logs/output.h"

namespace morvane {
namespace {

// In half-moves, so fifty by each side.
constexpr int FIFTY_MOVES = 100;

constexpr verdict BLACK_MATES = {"Mat 0-1\n", "0-1 {Black mates}\n\n"};
constexpr verdict WHITE_MATES = {"Mat 1-0\n", "1-0 {White mates}\n\n"};
constexpr verdict STALEMATE = {"Pat - 1/2-1/2\n", "1/2-1/2 {Stalemate}\n\n"};
constexpr verdict FIFTY_MOVE_RULE = {"Regula 50 ruchow 1/2-1/2\n", "1/2-1/2 {Draw 50 move rule}\n"};
constexpr verdict REPETITION = {"Trzykrotne powstanie pozycji 1/2-1/2\n",
                                "1/2-1/2 {Draw by repetition}\n"};
constexpr verdict NO_MATING_FORCE = {"Brak sily matujacej 1/2-1/2\n",
                                     "1/2-1/2 {Draw insuffucient material}\n"};

// Whether a bare king faces at most one knight or bishop.
bool insufficient_material(const position& p) {
    // A minor piece on each side makes the sum 2, so bishop against bishop plays on.
    return !all_pawns(p) && p.w_all_rq + p.b_all_rq == 0 && p.w_all_nb + p.b_all_nb <= 1;
}

}  // namespace

std::optional<verdict> find_draw_claim() {
    // Mate on the hundredth half-move stays a mate, not a draw.
    if (move_count(root_lists) == 0) return std::nullopt;
    if (pos.fifty >= FIFTY_MOVES) return FIFTY_MOVE_RULE;
    if (count_occurrences() >= 3) return REPETITION;
    return std::nullopt;
}

std::optional<verdict> judge_game_position() {
    if (move_count(root_lists) == 0) {
        if (!current_ply(pos).incheck) return STALEMATE;
        return pos.stm == WHT ? BLACK_MATES : WHITE_MATES;
    }
    if (const auto draw = find_draw_claim()) return draw;
    if (insufficient_material(pos)) return NO_MATING_FORCE;
    return std::nullopt;
}

void announce(const verdict& result) {
    log_flow(result.log_text, STAMPED);
    send_line(result.result_line);
}

}  // namespace morvane
