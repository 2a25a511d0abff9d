#include "search/guided_search.h"

#include <algorithm>
#include <optional>

#include "board/attack_maps.h"
#include "board/exchange.h"
#include "board/legality.h"
#include "board/make_move.h"
#include "egtb/generators.h"
#include "eval/evaluate.h"
#include "search/control.h"
#include "search/parameters.h"
#include "search/scores.h"
#include "search/split_points.h"
#include "search/statistics.h"
#include "search/time_check.h"

namespace morvane {
namespace {

constexpr int DEEPEST_MOVING_PLY = 45;
static_assert(DEEPEST_MOVING_PLY < LAST_PLY);

constexpr std::uint32_t FULL_NODES_BETWEEN_POLLS = 256, QSCE_NODES_BETWEEN_POLLS = 1024;

// Counts the node and, unless the search must unwind, rebuilds all that it reads of the ply.
bool enter_node(std::uint32_t& counter, std::uint32_t nodes_between_polls, position& p) {
    // A searcher keeps no clock: only the end of its job gets it out of a long search.
    if (++counter % nodes_between_polls == 0 && (job_was_withdrawn() || poll_and_check_stop()))
        return false;
    if (search_is_stopping()) return false;

    ply_entry& entry = current_ply(p);
    clear_lists(entry.lists);
    entry.lists.picker.remaining = 0;  // to the evaluation every node here is a leaf
    entry.btbat.flag = 0;
    build_btbat(p);
    find_checks_and_pins(REFILL_TRGTK, p);
    return true;
}

void generate_sorted_captures(const egtb_capture_filter& filter, position& p) {
    gen_egtb_captures(filter, p);
    sort_moves(quiet_moves(current_ply(p).lists));
}

// Nothing when no move in the ply's list was worth searching.
std::optional<int> search_listed_moves(int alpha, int beta, position& p, auto search_reply) {
    std::optional<int> result;
    for (const move_slot slot : quiet_moves(current_ply(p).lists)) {
        const move_word move = move_of(slot);
        if (!in_check(p) && !check_legality(move, p)) continue;
        if (is_doubtful(move) && exchange_gain(move, p) < 0) continue;

        make_move(move, p);
        const int score = -search_reply(-beta, -alpha, p);
        undo_move(move, p);

        if (is_stopped(score)) return STOPPED;
        if (score >= beta) return beta;
        result = alpha = std::max(alpha, score);
    }
    return result;
}

// Threats.

// The squares that two men attack. Of like pieces only the first two knights and rooks count.
bitboard double_attacks(const attack_maps& maps, colour side) {
    bitboard once = 0, twice = maps.atklP[side] & maps.atkrP[side];
    for (const piece_type type : PIECE_TYPES) {
        twice |= once & attacks_of(maps, side, type);
        once |= attacks_of(maps, side, type);
    }
    if (maps.cntS[side] > 1) twice |= maps.atkS[side][0] & maps.atkS[side][1];
    if (maps.cntW[side] > 1) twice |= maps.atkW[side][0] & maps.atkW[side][1];
    return twice;
}

// The pieces of `side` from this class up to the queens.
bitboard pieces_from(int lowest_class, colour side, const position& p) {
    bitboard pieces = 0;
    for (int type = lowest_class; type <= QUEEN; ++type) pieces |= men(p, side, PIECE_TYPES[type]);
    return pieces;
}

// A piece is after the men that stand on `loose` squares and those worth at least its own value.
piece_targets targets_among(colour victims, bitboard loose, const position& p) {
    const auto from_class = [&](piece_type type) {
        return (p.brdBC[victims] & loose) | pieces_from(type, victims, p);
    };
    return {0, from_class(KNIGHT), from_class(KNIGHT), from_class(ROOK), from_class(QUEEN)};
}

bitboard threat_attacks(const attack_maps& maps, colour side, const piece_targets& targets) {
    bitboard attacked = 0;
    for (const piece_type type : {KNIGHT, BISHOP, ROOK, QUEEN})
        attacked |= attacks_of(maps, side, type) & targets[type];
    return attacked;
}

// For the side to move a man is also loose when it is attacked twice and defended once.
egtb_capture_filter promising_captures(const position& p) {
    const attack_maps& maps = current_ply(p).btbat;
    const colour them = other(p.stm);
    const bitboard twice = double_attacks(maps, p.stm);
    const bitboard loose = ~maps.atkAll[them] | (twice & ~double_attacks(maps, them));
    return {.targets = targets_among(them, loose, p), .doubtful = twice};
}

bool is_threatened(const position& p) {
    const attack_maps& maps = current_ply(p).btbat;
    const colour them = other(p.stm);
    const bitboard loose = ~maps.atkAll[p.stm];
    return (((maps.atkK[them] & loose) | maps.atkP[them]) & p.brdBC[p.stm]) ||
           threat_attacks(maps, them, targets_among(p.stm, loose, p));
}

bool can_win_enough(const egtb_capture_filter& filter, const position& p) {
    const attack_maps& maps = current_ply(p).btbat;
    const bitboard threats =
        maps.atkK[p.stm] | maps.atkP[p.stm] | threat_attacks(maps, p.stm, filter.targets);
    return (threats & pieces_from(filter.min_class, other(p.stm), p)) ||
           (maps.movP1[p.stm] & relative_rank_mask(p.stm, RANK_8));
}

// What the quiescence search tries.

// An answer to a capture must take about as much.
constexpr int recapture_class(int move_kind) {
    if (kind_flags(move_kind) != KIND_CAPTURE) return NO_VICTIM_CLASS;
    return kind_victim(move_kind) == BISHOP ? KNIGHT : kind_victim(move_kind);
}

// The least victim that could make up for standing so far below alpha.
constexpr int HOPELESS_DEFICIT = 2000;
constexpr int class_to_catch_up(int deficit) {
    return deficit > 1100 ? QUEEN : deficit > 800 ? ROOK : deficit > 350 ? KNIGHT : PAWN;
}

// Lists the captures worth trying, or else gives the node's score.
std::optional<int> choose_captures(int alpha, int beta, int standing, position& p) {
    egtb_capture_filter filter = promising_captures(p);
    if (is_tactical(prevmv(p))) {
        filter.min_class = recapture_class(kind_of(prevmv(p)));
    } else {
        if (alpha - standing >= HOPELESS_DEFICIT) return standing;
        filter.min_class = class_to_catch_up(alpha - standing);
        if (filter.min_class != PAWN && !can_win_enough(filter, p)) return standing;
        if (standing >= beta && !is_threatened(p)) return beta;
    }
    generate_sorted_captures(filter, p);
    return std::nullopt;
}

}  // namespace

int quiesce_egtb_guided(int alpha, int beta, position& p) {
    if (!enter_node(stats.qsce_nodes, QSCE_NODES_BETWEEN_POLLS, p)) return STOPPED;
    const int standing = evaluate(-MATE, MATE, p);
    if (p.crntply > DEEPEST_MOVING_PLY) return standing;

    if (in_check(p))
        gen_egtb_evasions(p);
    else if (const auto score = choose_captures(alpha, beta, standing, p))
        return *score;

    return search_listed_moves(alpha, beta, p, quiesce_egtb_guided)
        .value_or(in_check(p) ? mated_at(p.crntply) : standing);
}

int search_egtb_guided(int alpha, int beta, int depth, position& p) {
    if (!enter_node(stats.mid_nodes, FULL_NODES_BETWEEN_POLLS, p)) return STOPPED;
    if (p.crntply > std::min(qsce_max_ply, DEEPEST_MOVING_PLY)) return evaluate(-MATE, MATE, p);

    if (in_check(p)) {
        gen_egtb_evasions(p);
    } else {
        generate_sorted_captures({}, p);
        gen_egtb_quiets(p);
    }

    const auto search_reply = [depth](int low, int high, position& reached) {
        return depth > 0 ? search_egtb_guided(low, high, depth - 1, reached)
                         : quiesce_egtb_guided(low, high, reached);
    };
    return search_listed_moves(alpha, beta, p, search_reply)
        .value_or(in_check(p) ? mated_at(p.crntply) : 0);
}

}  // namespace morvane
