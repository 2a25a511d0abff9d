#include "search/egtb_probe.h"

#include <algorithm>
#include <cmath>

#include "board/history.h"
#include "egtb/probe.h"
#include "search/control.h"
#include "search/guided_search.h"
#include "search/scores.h"
#include "search/statistics.h"
#include "search/time_check.h"

namespace morvane {
namespace {

// About the most that the table's verdict adds to the guided search's score.
constexpr int WINDOW_MARGIN = 600;
constexpr int LEAST_GUIDED_DEPTH = 2;

bool is_worth_asking(egtb_probe_mode mode, const position& p) {
    const int men_left = count_bits(p.brd);
    if (!egtb_enabled || men_left <= 2 || men_left > egtb_max_men || search_is_stopping())
        return false;
    return mode == PROBE_EXACT || (is_tactical(prevmv(p)) && p.crntply < iteration_depth);
}

constexpr bool is_mate_window(int alpha, int beta) {
    constexpr int NEAR_MATE = 31900;
    return abs_value(alpha) > NEAR_MATE && abs_value(beta) > NEAR_MATE &&
           abs_value(beta - alpha) < NEAR_MATE;
}

// A ply counts 1 here and a move 2, which keeps the score the same all along a table's best line.
constexpr int exact_score(egtb_result result, int ply) {
    if (result == 0) return 0;
    const int score = MATE - 2 * abs_value(result) - ply;
    return result > 0 ? score : -score;
}

// From 601 for a mate in one through 400 at 25 moves to 213 from 55 moves on.
double bonus_for_mate_in(int moves) {
    if (moves <= 25) return 400 + 0.35 * ((25 - moves) * (25 - moves));
    const double x = moves <= 55 ? (moves - 25) / 12.89575 : 2.326347827772716;
    return 200 + 200 * std::exp(-x * x / 2);
}

std::optional<int> guided_score(const egtb_probe_state& state, int alpha, int beta, position& p) {
    const int low = alpha - WINDOW_MARGIN, high = beta + WINDOW_MARGIN;
    const int depth = std::max(iteration_depth - p.crntply, LEAST_GUIDED_DEPTH);
    const int score = search_egtb_guided(std::max(low, -MATE), std::min(high, MATE), depth, p);
    if (is_stopped(score) || score <= low || score >= high) return std::nullopt;

    const std::optional<egtb_result> result = read_egtb_result(state);
    if (!result) return std::nullopt;
    return blend_with_verdict(score, *result, p.crntply);
}

}  // namespace

int blend_with_verdict(int score, egtb_result result, int ply) {
    // A bonus would lift a mate that was found above every quicker one.
    if (is_mate_score(score) && score * result > 0) return score;
    if (result > 0) return static_cast<int>(score + bonus_for_mate_in(result));
    if (result < 0) return static_cast<int>(score - bonus_for_mate_in(-result));
    return score < 0 ? std::max(score, score / 6 - ply) : std::min(score, score / 6 + ply);
}

std::optional<int> probe_egtb_in_search(egtb_probe_mode mode, int alpha, int beta, position& p) {
    if (!is_worth_asking(mode, p)) return std::nullopt;
    ++stats.egtb_tries;
    const std::optional<egtb_probe_state> state = probe_egtb_position(p);
    if (!state) return std::nullopt;
    ++stats.egtb_probes;

    // The mid search looks at the clock too seldom for nodes that may each wait for the disk.
    if (mode == PROBE_AFTER_CAPTURE && poll_and_check_stop()) return std::nullopt;

    if (mode != PROBE_EXACT && !is_mate_window(alpha, beta)) {
        ++stats.egtb_search;
        return guided_score(*state, alpha, beta, p);
    }
    ++stats.egtb_exact;
    const std::optional<egtb_result> result = read_egtb_result(*state);
    if (!result) return std::nullopt;
    return exact_score(*result, p.crntply);
}

}  // namespace morvane
