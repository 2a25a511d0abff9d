#include "eval/pawn_race.h"

#include <optional>
#include <tuple>

#include "egtb/probe.h"
#include "eval/evaluate.h"
#include "eval/pawn_info.h"
#include "eval/pawn_masks.h"

namespace morvane {
namespace {

// What winning the race is worth, by the number of men: the more there are, the less it decides.
constexpr std::array RACE_WON = {300, 300, 300, 300, 300, 201, 150, 99, 69, 60};

constexpr int OUT_OF_REACH = 8;

struct runner {
    int square;
    int steps;  // to promotion
    int kdist;  // the moves that the enemy king needs to get in its way
    bool catchable;
    bool hits_king;      // the enemy king stands on `path`
    bool king_at_queen;  // its own king guards the promotion square
    bitboard path;       // its file, and what the new queen will attack

    // The lower, the more dangerous.
    auto order() const { return std::tuple(catchable, steps, !hits_king, -kdist); }
};

runner describe_runner(const position& p, colour us, int pawn) {
    const int own_king = p.king_sq[us], enemy_king = p.king_sq[other(us)];
    const int queening = promotion_square(us, pawn), steps = moves_to_promote(us, pawn);
    const int head_start = std::max(ranks_ahead(us, pawn, enemy_king), 0);
    const int kdist = head_start > 1 ? OUT_OF_REACH : files_apart(enemy_king, pawn) + head_start;

    const int tempo = p.stm == us;
    const auto is_guarded = [&](int square) {
        return king_distance(own_king, square) <= king_distance(enemy_king, square) + tempo;
    };
    const bool escorted =
        is_guarded(pawn) && is_guarded(pawn + kdist * forward(us)) && is_guarded(queening);
    const bitboard path = attacks_from(p, us, QUEEN, queening) | attacks_on_file(p, pawn);
    return {.square = pawn,
            .steps = steps,
            .kdist = kdist,
            .catchable = kdist <= steps + !tempo && !escorted,
            .hits_king = contains(path, enemy_king),
            .king_at_queen = contains(king_attacks[queening], own_king),
            .path = path};
}

// Of equals, the one nearest the h-file. There is none only when the hash entry was torn.
std::optional<runner> best_runner(const position& p, colour us) {
    std::optional<runner> best;
    for (const int file : squares_of<HIGHEST_FIRST>(passer_files(p.pawn_info, us))) {
        const bitboard pawns = p.brdP[us] & file_mask(file);
        if (!pawns) continue;
        const runner next = describe_runner(p, us, foremost(us, pawns));
        if (!best || next.order() < best->order()) best = next;
    }
    return best;
}

bool wins_race(const runner& ours, const runner& theirs, bool our_move) {
    if (ours.catchable) return false;
    const int lead = theirs.steps - ours.steps;
    if (!our_move) return lead > 1;
    if (lead != 0) return lead > 0;
    // Queening first is enough when the new queen gives check or stops the other pawn.
    return ours.hits_king || (contains(ours.path, theirs.square) && !theirs.king_at_queen);
}

// 1 when White wins, -1 when Black does, otherwise 0.
int race_result(const position& p, const runner& white, const runner& black) {
    ++eval_stats.egtb_eval_tries;
    if (const std::optional<int> result = probe_egtb_for_eval(
            p.stm, p.brdK[WHT], p.brdK[BLK], set_mask(white.square), set_mask(black.square))) {
        ++eval_stats.egtb_eval_hits;
        return seen_by(p.stm, (*result > 0) - (*result < 0));
    }
    ++eval_stats.eval_static_promo;
    return wins_race(white, black, p.stm == WHT) - wins_race(black, white, p.stm == BLK);
}

}  // namespace

int evaluate_pawn_race(const position& p) {
    const std::optional<runner> white = best_runner(p, WHT), black = best_runner(p, BLK);
    if (!white || !black) return 0;
    return race_result(p, *white, *black) * entry_or_last(RACE_WON, count_bits(p.brd));
}

}  // namespace morvane
