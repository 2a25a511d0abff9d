/*
 * Works out how much extra depth a node earns from the moves that led to it. compute_extensions
 * first ages the check flags, then tries the kinds in a fixed order: checks, passed pawn pushes,
 * recaptures, and last quiet lines just off a principal node. The node's flags tell what the path
 * has already used, and its child flags pass on what is used here. The amounts also rest on
 * exchange values and check records in earlier ply entries, so those must be filled in before the
 * call.
 */
#include "search/extensions.h"

#include <algorithm>

#include "board/legality.h"
#include "eval/pawn_masks.h"
#include "search/parameters.h"
#include "search/threats.h"

namespace morvane {
namespace {

constexpr node_flags PATH_CHECKS = PATH_CHECK_1 | PATH_CHECK_2 | PATH_CHECK_3;
constexpr node_flags PATH_RECAPTURES = PATH_RECAPTURE_1 | PATH_RECAPTURE_2;

// Towards zero, but a product that should have been whole counts as whole.
int truncate_double(double value) { return static_cast<int>(value + (value < 0 ? -5e-7 : 5e-7)); }

// Entry ply - 1 holds the move that led to this node, so a count of 1 means the opponent's last
// move and 2 the mover's own move before it.
const ply_entry& plies_back(const search_node& node, int count) {
    return node.p.plies[node.ply - count];
}

// The exchange value of an earlier move, from its mover's side.
int gain_of(const search_node& node, int count) {
    const ply_entry& entry = plies_back(node, count);
    return seen_by(side_of(entry.crntmv), entry.move_see);
}

int material_drift(const position& p) { return abs_value(p.material - p.root_material); }

// How many plies the node lies beyond the nominal depth, with the path's extensions counted in.
int overshoot(const search_node& node) { return node.ply + node.depth / ONE_PLY - iteration_depth; }

void age_check_flags(search_node& node) {
    constexpr node_flags RECENT = PATH_CHECK_1_PLY_AGO | PATH_CHECK_2_PLIES_AGO;
    // The shift turns one ply ago into two and two into three, so these flags must be neighbouring
    // bits in that order.
    node.child_flags |= (node.flags & RECENT) << 1;
    node.flags &= ~(RECENT | PATH_CHECK_3_PLIES_AGO);
}

// The root gave up material with a check or a capture: later sacrifices are then pruned less.
void note_root_sacrifice(search_node& node) {
    constexpr int LEAST_SACRIFICE = 300;
    const position& p = node.p;
    // At ply 3 the root side is to move again: one entry back tells whether the root move gave
    // check, and two back holds that move.
    const bool forcing = plies_back(node, 1).incheck || is_tactical(plies_back(node, 2).crntmv);
    if (forcing && gain_of(node, 2) < 0 &&
        seen_by(p.stm, p.root_material - p.material) >= LEAST_SACRIFICE)
        node.flags |= PATH_ROOT_SACRIFICE;
}

// Checks.

// The unit for a path's first two checks: a little more near the root, less beyond the horizon.
int early_check_unit(const search_node& node) {
    const int it = iteration_depth;
    int unit = ONE_PLY;
    // At ply it - 5 the factor is 1.2 - 0.19 - 0.01, exactly a ply, so the curve meets the flat
    // part without a step. In iteration 10, ply 1 gets 116.
    if (node.ply <= it - 5) {
        const double v = ((it - 1) * 0.69 - (it - 5) * 0.5) / 0.5;
        unit = truncate_double(ONE_PLY * (1.2 - ((v + it - 5) * 0.19 / (node.ply + v) + 0.01)));
    }
    // The factor is 1 at no overshoot and sinks towards 0.4. An overshoot of 4 gives 0.8, which
    // turns 128 into 102.
    if (overshoot(node) > 0) unit = truncate_double((4.8 / (overshoot(node) + 8) + 0.4) * unit);
    return unit;
}

// The unit for later checks shrinks as the iterations grow.
int late_check_unit() { return ONE_PLY - std::clamp(iteration_depth - 10, 0, 7) * 640 / 100; }

// The same type of man checks the king again on squares already seen: it may be a perpetual.
bool looks_perpetual(const search_node& node) {
    // check_extension left these fields at the same side's previous turn. They describe this path
    // only if that side was in check then, so both callers ask was_checked_last_move first.
    const ply_entry& before = plies_back(node, 2);
    return checker_type(node.entry.incheck) == before.last_checker_type &&
           contains(before.checker_squares, checker_square(node.entry.incheck)) &&
           contains(before.king_check_squares, node.p.king_sq[node.p.stm]);
}

// Needs age_check_flags to have run: a check two plies back has by then become the child's
// three-plies flag.
bool was_checked_last_move(const search_node& node) {
    return (node.child_flags & PATH_CHECK_3_PLIES_AGO) != 0;
}

// Far from the root, exchange values are not kept; a checker that cannot be taken stands in.
int deep_check_extension(search_node& node) {
    const bool safe =
        !contains(node.entry.btbat.atkAll[node.p.stm], checker_square(node.entry.incheck));
    const node_flags earlier = node.flags & PATH_CHECKS;
    if (earlier == 0 || earlier == PATH_CHECK_1) {
        const int unit = early_check_unit(node);
        node.child_flags |= earlier ? PATH_CHECK_2 : PATH_CHECK_1;
        return (earlier ? 3 * unit / 4 : unit) + (safe ? unit / 4 : 0);
    }
    // The unit is 128 up to iteration 10 and 84 from iteration 17 on.
    const int unit = late_check_unit();
    const bool perpetual = safe && was_checked_last_move(node) && looks_perpetual(node);
    // PATH_CHECK_3 is not set at these plies, so a path that arrives with two checks comes back to
    // this case for each further one.
    if (earlier == (PATH_CHECK_1 | PATH_CHECK_2))
        return unit / 2 + (safe ? unit / 4 : 0) + (perpetual ? 3 * unit / 4 : 0);
    return unit / 2 + (perpetual ? unit : 0);
}

int shallow_check_extension(search_node& node) {
    const int gain = gain_of(node, 1);
    const node_flags earlier = node.flags & PATH_CHECKS;
    if (earlier == 0 || earlier == PATH_CHECK_1) {
        const int unit = early_check_unit(node);
        node.child_flags |= earlier ? PATH_CHECK_2 : PATH_CHECK_1;
        return (earlier ? unit : 5 * unit / 4) + (gain == 0 ? unit / 4 : 0);
    }
    node.child_flags |= PATH_CHECK_3;
    const int unit = late_check_unit();
    // Before ply 4 there is no move three plies back to judge, so the series counts as sound.
    const bool sound_before = node.ply < 4 || gain_of(node, 3) >= 0;
    const bool sound_series = was_checked_last_move(node) && sound_before && gain >= 0;
    const bool perpetual = sound_series && looks_perpetual(node);
    if (earlier != (PATH_CHECK_1 | PATH_CHECK_2)) return unit / 2 + (perpetual ? unit : 0);
    if (sound_series) return 3 * unit / 4 * (perpetual ? 2 : 1);
    return is_tactical(prevmv(node.p)) && sound_before && gain == 0 ? unit : 3 * unit / 4;
}

int check_extension(search_node& node) {
    constexpr int FIRST_DEEP_PLY = 11;
    node.child_flags |= PATH_CHECK_1_PLY_AGO;
    const int extension =
        node.ply >= FIRST_DEEP_PLY ? deep_check_extension(node) : shallow_check_extension(node);

    ply_entry& entry = node.entry;
    // Read two plies further on by looks_perpetual. The squares gather, while the checker's type
    // is replaced.
    entry.checker_squares |= set_mask(checker_square(entry.incheck));
    entry.king_check_squares |= node.p.brdK[node.p.stm];
    entry.last_checker_type = checker_type(entry.incheck);
    return extension;
}

// Passed pawns.

int passed_pawn_extension(search_node& node) {
    const position& p = node.p;
    const colour pusher = other(p.stm);
    const int square = to_of(prevmv(p));
    const int advance = std::max(relative_rank(pusher, square) - RANK_4, 0);
    const bitboard ahead = front_span(pusher, square);
    // A promotion, an enemy pawn that can still stop this one, or an own pawn in front rules the
    // extension out.
    if (kind_promotes(kind_of(prevmv(p))) || (passed_mask(pusher, square) & p.brdP[p.stm]) ||
        (ahead & p.brdP[pusher]))
        return 0;

    // The push count is a small number inside the flags; dividing by its lowest bit brings it down
    // to 0 to 3.
    const node_flags pushes = (node.flags & PATH_PASSER_PUSHES) / PATH_PASSER_PUSH;
    const bool special = has_flag(p, SpecEnd), sound = gain_of(node, 1) >= 0;
    const bool counts = pushes == 0 ? sound && node.picker.remaining > (special ? 2 : 4)
                                    : pushes < 3 && special && node.picker.remaining > 1;
    if (!counts) return 0;
    // The old count must go before the new one is noted, as 1 and 2 merged bit by bit would read
    // as 3.
    node.flags &= ~PATH_PASSER_PUSHES;
    node.child_flags |= (pushes + 1) * PATH_PASSER_PUSH;

    // From the fourth rank on, 4 - advance is the number of pushes still needed: 1 for a pawn on
    // the seventh.
    const bool queens_at_horizon = node.ply + 4 - advance >= horizon(node.depth) - 1;
    if (pushes == 0) return advance >= 2 && queens_at_horizon ? ONE_PLY / 2 : 0;

    // Only the a-pawn is extended again. Odd, but the other margins are tuned to it.
    if (file_of(square) != FILE_A || !sound || (pushes == 2 && advance < 3)) return 0;
    // On the seventh rank a free path gives 16 * 11 = 176, and an enemy man in the way 16 * 8 =
    // 128.
    const int extension = 16 * (advance + 5 + (ahead & p.brdBC[p.stm] ? 0 : advance));
    return queens_at_horizon ? extension : extension / 2;
}

// Recaptures.

int early_recapture_unit() { return ONE_PLY - std::clamp(iteration_depth - 11, 0, 5) * 512 / 100; }

int late_recapture_unit(const search_node& node) {
    if (overshoot(node) < 0) return ONE_PLY;
    // Gives 117 at an overshoot of 0 and 96 at 4, sinking towards half a ply.
    return truncate_double((2.5 / (overshoot(node) + 6) + 0.5) * ONE_PLY);
}

int same_square_extension(search_node& node) {
    const node_flags earlier = node.flags & PATH_RECAPTURES;
    if (earlier == 0 || earlier == PATH_RECAPTURE_1) {
        const int unit = early_recapture_unit();
        // The side that just captured was itself in check. With a unit of 128 this lifts the
        // extension to 224.
        const bool answered_check = plies_back(node, 1).incheck && node.ply <= (earlier ? 8 : 6);
        node.child_flags |= earlier ? PATH_RECAPTURE_2 : PATH_RECAPTURE_1;
        return unit + (answered_check ? 6 * unit / 8 : 0);
    }
    if (earlier != PATH_RECAPTURES) return 0;

    const bool loose = node.flags & PATH_LOOSE_RECAPTURE;
    // Noted before the tests, so even a refused recapture makes the next one face the stricter
    // limits and closes counter_capture_extension to the path.
    node.child_flags |= PATH_LOOSE_RECAPTURE;
    if (gain_of(node, 1) <= 0 || material_drift(node.p) > (loose ? 400 : 600)) return 0;
    return (loose ? 4 : 6) * late_recapture_unit(node) / 8;
}

// A capture answered by a capture elsewhere gets one chance on a path.
int counter_capture_extension(search_node& node) {
    if (node.flags & PATH_LOOSE_RECAPTURE) return 0;
    node.child_flags |= PATH_LOOSE_RECAPTURE;

    const bool first = !(node.flags & PATH_RECAPTURES);
    const int gain = gain_of(node, 1);
    // The answer may win somewhat less than the capture before it: after a gain of 900, the first
    // needs at least 300 and a later one 500.
    if (gain <= 0 || gain < gain_of(node, 2) - (first ? 600 : 400) ||
        material_drift(node.p) > (first ? 800 : 400))
        return 0;
    node.child_flags |= first ? PATH_RECAPTURE_1 : PATH_RECAPTURE_2;
    return node.flags & PATH_RECAPTURE_2 ? 6 * late_recapture_unit(node) / 8
                                         : early_recapture_unit();
}

int recapture_extension(search_node& node) {
    const move_word before = plies_back(node, 2).crntmv;
    if (!is_tactical(before)) return 0;
    return to_of(before) == to_of(prevmv(node.p)) ? same_square_extension(node)
                                                  : counter_capture_extension(node);
}

// Just off a quiet principal line.

int up_to_next_ply(int depth) { return ONE_PLY - std::max(depth, 0) % ONE_PLY; }

int en_prise_extension(search_node& node) {
    // Reaches four plies back, which the caller's demand for a ply above 4 allows. The last move
    // may lose nothing, the three before it at most a pawn each.
    for (int back = 1; back <= 4; ++back)
        if (gain_of(node, back) < (back == 1 ? 0 : -piece_value[PAWN])) return 0;
    if (material_drift(node.p) > piece_value[PAWN]) return 0;
    analyse_threats(node.p);
    if (!several(node.picker.en_prise)) return 0;
    node.child_flags |= PATH_EN_PRISE_EXTENDED;
    // Brings the depth up to a whole ply: if depth and margin make 300, 84 more are added to reach
    // 384. A sum already whole gets a full ply.
    return extension_margin + up_to_next_ply(node.depth + extension_margin);
}

int horizon_fill(search_node& node) {
    // Only a node with no depth left is filled, and the flag then bars the path from both quiet
    // extensions.
    if (node.picker.remaining > 0) return 0;
    node.child_flags |= PATH_HORIZON_FILLED;
    return up_to_next_ply(node.depth);
}

bool follows_quiet_principal_node(const search_node& node) {
    const picker_state& before = plies_back(node, 2).lists.picker;
    return before.node_type == NODE_PRINCIPAL && !before.en_prise;
}

}  // namespace

int compute_extensions(search_node& node) {
    age_check_flags(node);
    if (node.ply == 3) note_root_sacrifice(node);
    if (in_check(node.p)) return check_extension(node);
    if (node.ply <= 2) return 0;

    const move_word last = prevmv(node.p);
    // A push that earns nothing falls through, so a pawn's capture can still count as a recapture.
    if (piece_of(last) == PAWN)
        if (const int extension = passed_pawn_extension(node)) return extension;
    if (is_tactical(last)) return recapture_extension(node);

    if (node.ply <= 4 || (node.flags & PATH_HORIZON_FILLED) || !follows_quiet_principal_node(node))
        return 0;
    // At plies 5 and 6 a failed en prise test ends the matter; the horizon is not filled instead.
    return node.ply <= 6 && !(node.flags & PATH_EN_PRISE_EXTENDED) ? en_prise_extension(node)
                                                                   : horizon_fill(node);
}

}  // namespace morvane
