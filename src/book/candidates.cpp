/*
 * Chooses a book move in three steps: load_available_moves lists the playable moves with the
 * counters of the positions they lead to, compute_weights turns the counters into weights, and
 * pick_book_move draws one by a number such as draw_book_random gives. A fresh candidate weighs 0
 * and cannot be drawn, so the weights must come before the draw.
 */
#include "book/candidates.h"

#include <algorithm>
#include <cmath>

#include "board/notation.h"
#include "book/book_files.h"
#include "book/failure.h"
#include "platform/clock.h"

namespace morvane {
namespace {

// Being below 1, it makes ten times the games worth only about 4.5 times the weight.
constexpr double POPULARITY_EXPONENT = 0.65;
// Positive, but whole_weight cuts it to 0, so the draw passes over such a move.
constexpr double LEAST_WEIGHT = 0.01;

// The book holds a promotion's letter as the PGN had it (e7e8Q); the protocol wants e7e8q.
std::string protocol_text(std::string move) {
    if (move.size() == 5)
        if (const auto type = c2fig(move[4])) move[4] = PROMOTION_LETTERS[*type];
    return move;
}

std::int64_t whole_weight(const book_candidate& candidate) {
    return static_cast<std::int64_t>(candidate.weight);
}

std::int64_t sum_weights(const candidate_list& candidates) {
    std::int64_t total = 0;
    for (const book_candidate& candidate : candidates) total += whole_weight(candidate);
    return total;
}

}  // namespace

std::optional<candidate_list> load_available_moves(const book_pos& p, std::uint32_t node,
                                                   const legality_test& is_legal) {
    const auto head = read_dat_entry(node, id_of(p));
    if (!head) return fail("load_available_moves() 02\n");
    const auto stored = read_stored_moves(*head);
    if (!stored) return fail("load_available_moves() 03\n");
    refresh_files();  // a running import may have added some of these moves a moment ago

    candidate_list candidates;
    for (const std::string& text : *stored) {
        const std::string move = protocol_text(text);
        // Texts that differ only in the case of the promotion letter become the same move, and the
        // first is kept.
        if (!is_legal(move) || std::ranges::count(candidates, move, &book_candidate::move))
            continue;

        book_pos next = p;
        if (!make_move(next, move)) continue;
        const auto child_index = find_position(id_of(next));
        if (!child_index) return fail("load_available_moves() 06\n");
        // A child missing from the index arrives as NOT_IN_BOOK and is refused here, which gives
        // up the whole list.
        const auto child = read_dat_entry(*child_index, id_of(next));
        if (!child) return fail("load_available_moves() 07\n");
        candidates.push_back({move, child->entry.games});
    }
    return candidates;
}

void compute_weights(candidate_list& candidates, colour mover) {
    for (book_candidate& candidate : candidates) {
        const double white = candidate.games.white_wins, black = candidate.games.black_wins;
        const double games = white + black + candidate.games.draws;
        const double lead = mover == WHT ? white - black : black - white;
        // The second factor runs from 0 for all lost to 200 for all won. With 6 white wins, 2
        // black wins and 2 draws it is 140 for White, and 10^0.65 * 140 is about 625; for Black it
        // is 60, giving about 268.
        const double weight =
            std::pow(games, POPULARITY_EXPONENT) * (100 * lead / std::max(games, 1.0) + 100);
        candidate.weight =
            weight > 0 ? weight : LEAST_WEIGHT;  // also for the NaN of a damaged node
    }
}

// The ticks keep engines that start in the same millisecond from playing the same lines.
std::mt19937_64 book_random(clock_ms() ^ read_ticks());

int draw_book_random() { return static_cast<int>(book_random() % (MAX_BOOK_RANDOM + 1)); }

std::optional<std::string> pick_book_move(candidate_list& candidates, int draw) {
    const auto total = static_cast<double>(sum_weights(candidates));
    // With whole weights 625 and 268 the total is 893. Draw 20000 gives target 545 and the first
    // move, draw 25000 gives 681 and the second.
    const auto target = static_cast<std::int64_t>(draw * total / MAX_BOOK_RANDOM);
    std::int64_t running_sum = 0;
    for (book_candidate& candidate : candidates) {
        running_sum += whole_weight(candidate);
        if (running_sum > target) {
            candidate.weight = 0;
            return candidate.move;
        }
    }
    return std::nullopt;
}

}  // namespace morvane
