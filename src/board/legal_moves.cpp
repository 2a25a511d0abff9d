/*
 * Produces the legal moves of the current ply from generators that append to its lists. The old
 * flag and counts are cleared first, then the attack maps, checks and pins are worked out, because
 * the generators need them. Only positions without check go through the filter.
 */
#include "board/legal_moves.h"

#include <algorithm>

#include "board/attack_maps.h"
#include "board/generators.h"
#include "board/legality.h"

namespace morvane {
namespace {

void filter_root_moves(move_lists& lists, const position& p) {
    const auto count_legal = [&](std::span<move_slot> list) {
        // The accepted moves close up in their old order, and the smaller count cuts off the
        // refused tail.
        const auto refused = std::ranges::remove_if(
            list, [&](move_slot slot) { return !check_legality(move_of(slot), p); });
        return static_cast<int>(list.size() - refused.size());
    };
    lists.picker.tactical_count = count_legal(tactical_moves(lists));
    lists.picker.losing_count = count_legal(losing_moves(lists));
    lists.picker.quiet_count = count_legal(quiet_moves(lists));
}

}  // namespace

const move_lists& generate_legal_moves(position& p, int margin) {
    ply_entry& ply = current_ply(p);
    ply.btbat.flag = 0;
    ply.lists.picker = {};
    build_btbat(p);
    if (find_checks_and_pins(REFILL_TRGTK, p)) {
        generate_evasions(p, ALL_PROMOTIONS);
    } else {
        generate_captures(ALL_PROMOTIONS, margin, p);
        generate_quiet_moves(p);
        filter_root_moves(ply.lists, p);
    }
    return ply.lists;
}

}  // namespace morvane
