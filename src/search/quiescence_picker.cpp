#include "search/quiescence_picker.h"

#include <array>

#include "board/attack_maps.h"
#include "board/exchange.h"
#include "board/generators.h"
#include "board/legality.h"
#include "search/pruning.h"
#include "search/statistics.h"

namespace morvane {
namespace {

// What a risky capture must win when a safe one is on offer.
constexpr int MARGIN_OVER_GOOD_CAPTURE = 400;

// A piece takes a cheaper man. On a defended square that may cost more than it wins.
constexpr auto risky_capture_kinds = [] {
    std::array<bool, KIND_SLOTS> table{};
    for (const int move_kind : {kind::nxp, kind::bxp, kind::rxb, kind::rxn, kind::rxp, kind::qxr,
                                kind::qxb, kind::qxn, kind::qxp})
        table[move_kind] = true;
    return table;
}();

bool is_risky(move_word move) { return is_doubtful(move) && risky_capture_kinds[kind_of(move)]; }

// Whether another man seems able to take back on the square.
template <piece_type Type>
bool capture_is_supported(int from, int to, const position& p) {
    const attack_maps& maps = current_ply(p).btbat;
    int attackers = 0;
    for_each_man<Type>(maps, p.stm,
                       [&](int, bitboard attacks) { attackers += contains(attacks, to); });
    if (attackers > 1 || contains(attacks_of_all_but<Type>(maps, p.stm), to)) return true;

    // For a bishop or rook a slider of either side on the line will do.
    const direction line = direction_table[from][to];
    const bitboard sliders =
        sliders_along(p, p.stm, line) | (Type == QUEEN ? 0 : sliders_along(p, other(p.stm), line));
    return (attacks_along(p, line, from) & sliders) != 0;
}

bool is_worth_the_risk(move_word move, const position& p) {
    bool supported = false;
    for_each_piece_type([&]<piece_type Type>() {
        if (piece_of(move) == Type)
            supported = capture_is_supported<Type>(from_of(move), to_of(move), p);
    });
    const bool has_better = current_ply(p).lists.picker.good_capture_seen && !gives_check(move);
    return supported && exchange_gain(move, p) >= (has_better ? MARGIN_OVER_GOOD_CAPTURE : 0);
}

// Marks the direct checks and compacts the list in place; returns how many moves are kept.
int mark_checks_and_drop_the_hopeless(std::span<move_slot> moves, const check_squares& enemy_king,
                                      int least_gain, position& p) {
    int kept = 0;
    for (const move_slot slot : moves) {
        const move_word move = move_of(slot) | test_direct_check(move_of(slot), enemy_king);
        if (!gives_check(move) && delta_value[kind_of(move)] < least_gain) continue;
        if (!is_risky(move) || is_worth_the_risk(move, p)) moves[kept++] = move;
    }
    const int dropped = std::ssize(moves) - kept;
    stats.fut_qsce_moves.hits += dropped;
    stats.fut_qsce_moves.chances += dropped;
    return kept;
}

}  // namespace

void start_qsce_picker(bool checks_allowed, int least_gain, position& p) {
    move_lists& lists = current_ply(p).lists;
    clear_lists(lists);
    if (in_check(p)) return generate_qsce_evasions(p);

    check_squares enemy_king{};
    fill_enemy_king_squares(enemy_king, p);
    generate_qsce_captures(p);
    if (checks_allowed) generate_qsce_checks(enemy_king, p);
    // The generators fill the tactical list; only what overflows it lies in the other two.
    picker_state& picker = lists.picker;
    picker.tactical_count =
        mark_checks_and_drop_the_hopeless(tactical_moves(lists), enemy_king, least_gain, p);
    picker.losing_count =
        mark_checks_and_drop_the_hopeless(losing_moves(lists), enemy_king, least_gain, p);
    picker.quiet_count =
        mark_checks_and_drop_the_hopeless(quiet_moves(lists), enemy_king, least_gain, p);
    sort_moves_by_score(tactical_moves(lists));
}

move_word pick_qsce_move(position& p) {
    move_lists& lists = current_ply(p).lists;
    picker_state& picker = lists.picker;
    // What overflowed the tactical list is served after it, unsorted.
    for (auto [list, next] : {std::pair(tactical_moves(lists), &picker.tactical_next),
                              {losing_moves(lists), &picker.losing_next},
                              {quiet_moves(lists), &picker.quiet_next}})
        while (*next < std::ssize(list)) {
            const move_word move = move_of(list[(*next)++]);
            if (check_legality(move, p)) return move;
        }
    return NO_MOVE;
}

}  // namespace morvane
