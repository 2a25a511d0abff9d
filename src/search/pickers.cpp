/*
 * Serves a node's moves in stages whose whole state lies in the ply's picker_state, so each call
 * resumes where the last one stopped. next_phase names the stage to enter; a stage with nothing to
 * offer returns NO_MOVE and the switch falls through to the next. Lists are generated once per
 * node, guarded by captures_ready and quiets_ready, and read through cursors that only advance.
 * Moves served early, from the hash table or the killers, are recorded in the picker so that the
 * lists pass over them. reset_picker must run before a node's first pick.
 */
#include "search/pickers.h"

#include <algorithm>

#include "board/generators.h"
#include "board/history.h"
#include "board/legality.h"
#include "eval/evaluate.h"
#include "search/control.h"
#include "search/killers.h"
#include "search/node.h"
#include "search/root_order.h"
#include "search/statistics.h"
#include "search/threats.h"

namespace morvane {
namespace {

// The null move is tried only with more material than this on the board, and a static score no
// further than `margin` below beta.
struct null_move_rule {
    int first_iteration, least_material, margin;
};

constexpr null_move_rule TOP_NULL_MOVE = {7, 2100, 300}, MID_NULL_MOVE = {6, 1200, 100};
// A threat_value of this much or more rules the null move out.
constexpr int NULL_MOVE_THREAT_LIMIT = 300;
// A stored lower bound this far above beta allows the null move without a static evaluation.
constexpr int CLEARLY_ABOVE_BETA = 100;

// The top search serves a losing capture after every so many late moves.
constexpr int LOSING_CAPTURE_INTERVAL = 4;

// The current ply as a picker sees it.
struct stages {
    // The references are initialised in the order of declaration, each from the one before, so the
    // order must stay. Changes made through them outlive the call.
    position& p;
    const int probe_flags;
    ply_entry& entry = current_ply(p);
    move_lists& lists = entry.lists;
    picker_state& picker = lists.picker;
};

move_word finish(picker_state& picker) {
    picker.next_phase = PHASE_END;
    picker.move_phase = PHASE_NONE;
    return NO_MOVE;
}

// The null move.

bool null_move_is_promising(stages& s, const null_move_rule& rule) {
    // The cheap tests come first, then the hash entry, and only then the threat analysis and the
    // evaluation.
    position& p = s.p;
    picker_state& picker = s.picker;
    if (picker.node_type == NODE_PRINCIPAL || iteration_depth < rule.first_iteration ||
        p.all_w_pcs + p.all_b_pcs <= rule.least_material || has_flag(p, NullMv))
        return false;

    if (s.probe_flags & PROBE_HAS_MOVE) {
        const ht_entry& stored = *s.entry.ht_slot;
        // Refuses whatever the entry's age, whereas the scores below count only in entries that
        // are neither older nor oldest.
        if (stored.flags & HT_THREAT) return false;
        if (!(stored.flags & (HT_OLDER | HT_OLDEST))) {
            const bool at_least = stored.flags & (HT_LOWER_BOUND | HT_EXACT);
            if (at_least && stored.score >= picker.window_beta + CLEARLY_ABOVE_BETA) return true;
            // To the top search a slot that is claimed but not yet written is an upper bound too.
            const bool at_most =
                (stored.flags & HT_UPPER_BOUND) || (!at_least && s.entry.node_kind == TOP_SEARCH);
            if (at_most && stored.score <= picker.window_alpha) return false;
        }
    }
    analyse_threats(p);
    if (picker.threat_value >= NULL_MOVE_THREAT_LIMIT) return false;
    // Kept in the picker, so the node need not be evaluated again for this.
    if (picker.pruning_eval == NOT_EVALUATED) picker.pruning_eval = evaluate(-MATE, MATE, p);
    // With a beta of 50, the mid search needs at least -50 and the top search at least -250.
    return picker.pruning_eval >= picker.window_beta - rule.margin;
}

move_word serve_null_move(stages& s) {
    s.picker.next_phase = PHASE_HASH_MOVE;
    s.picker.move_phase = PHASE_NULL_MOVE;
    ++stats.cut_null.chances;
    return null_move(s.p.stm);
}

// Stored moves.

move_word serve_hash_move(stages& s) {
    const bool checked = in_check(s.p);
    // Set before any return, so that a missing or rejected hash move still leads on to the next
    // stage.
    s.picker.next_phase = checked ? PHASE_EVASIONS : PHASE_GENERATE_CAPTURES;
    s.picker.move_phase = PHASE_HASH_MOVE;
    if (!(s.probe_flags & PROBE_HAS_MOVE)) return NO_MOVE;

    const move_word move = stored_move(*s.entry.ht_slot);
    if (!checked && (same_move(move, NO_MOVE) || kind_of(move) == kind::null)) return NO_MOVE;
    ++stats.ht_moves.chances;
    // A slot can hold a move that does not fit this position, so it must pass both checks before
    // it is served.
    if (!validate_stored_move(move, s.p) ||
        !(checked ? check_stored_evasion(move, s.p) : check_stored_move(move, s.p)))
        return NO_MOVE;
    ++stats.ht_moves.hits;
    // Recorded only when served. A rejected move stays unrecorded, and the lists may still offer
    // it.
    return s.picker.hash_move = move;
}

move_word serve_killer(stages& s) {
    picker_state& picker = s.picker;
    // Stays at the killers until every step has been tried, so the next call resumes with the
    // following one.
    picker.next_phase = picker.move_phase = PHASE_KILLERS;
    while (picker.killer_step < KILLERS) {
        const move_word killer = picker.killers[picker.killer_cursor];
        const int step = picker.killer_step++;
        // Walks backwards through the killers and wraps from 0 to the last.
        picker.killer_cursor = picker.killer_cursor == 0 ? KILLERS - 1 : picker.killer_cursor - 1;
        if (killer != NO_MOVE && !same_move(killer, picker.hash_move) &&
            validate_stored_move(killer, s.p) && check_stored_move(killer, s.p))
            return picker.killer_served[step] = killer;
    }
    picker.next_phase = PHASE_QUIETS;
    return NO_MOVE;
}

// Generated moves.

// The move at the cursor, or NO_MOVE when it is to be passed over.
inline move_word take(stages& s, std::span<const move_slot> list, std::int32_t& next) {
    // The cursor advances even when the move is passed over; the loops of the callers rely on that
    // to end. Legality is tested only here, when a move's turn comes.
    const move_word move = move_of(list[next++]);
    return !was_served(move, s.picker) && check_legality(move, s.p) ? move : NO_MOVE;
}

inline move_word serve_from(stages& s, std::span<const move_slot> list, std::int32_t& next) {
    while (next < std::ssize(list))
        if (const move_word move = take(s, list, next)) return move;
    return NO_MOVE;
}

// Whatever is left in any list: the losing captures, and moves that found their own list full.
move_word serve_rest(stages& s) {
    // The cursors carry over from the earlier stages, so nothing already taken from a list comes
    // again.
    picker_state& picker = s.picker;
    if (const move_word move = serve_from(s, losing_moves(s.lists), picker.losing_next))
        return move;
    if (const move_word move = serve_from(s, tactical_moves(s.lists), picker.tactical_next))
        return move;
    if (const move_word move = serve_from(s, quiet_moves(s.lists), picker.quiet_next)) return move;
    return finish(picker);
}

move_word serve_evasion(stages& s) {
    picker_state& picker = s.picker;
    // PHASE_NULL_MOVE here means that the node has served nothing yet. serve_hash_move changes the
    // phase, so the hash move is tried once; no null move is tried in check.
    if (picker.next_phase == PHASE_NULL_MOVE)
        if (const move_word move = serve_hash_move(s)) return move;
    // In check, captures_ready stands for the evasions.
    if (!picker.captures_ready) {
        clear_lists(s.lists);
        generate_evasions(s.p);
        picker.captures_ready = 1;
        picker.move_phase = PHASE_EVASIONS;
    }
    const move_word move = serve_from(s, tactical_moves(s.lists), picker.tactical_next);
    return move ? move : serve_rest(s);
}

// The promotion choice and the margin matter only on the first call, which generates the list.
// next_phase is left alone, so later calls return here until the list runs out and serve_killer
// takes over.
move_word serve_capture(stages& s, promotion_choice promotions, int margin) {
    picker_state& picker = s.picker;
    if (!picker.captures_ready) {
        clear_lists(s.lists);
        generate_captures(promotions, margin, s.p);
        picker.captures_ready = 1;
        picker.move_phase = PHASE_CAPTURES;
    }
    return serve_from(s, tactical_moves(s.lists), picker.tactical_next);
}

// The mid search's quiet moves.

move_word serve_mid_quiet(stages& s, check_squares& enemy_king) {
    picker_state& picker = s.picker;
    if (!picker.quiets_ready) {
        // The generator takes these squares as input, so they are filled first.
        fill_enemy_king_squares(enemy_king, s.p);
        generate_mid_quiets(enemy_king, s.p);
        sort_moves(quiet_moves(s.lists));
        picker.quiets_ready = 1;
        // From here on pick_mid_move reads the quiet list directly, without coming through the
        // stages, so the list must already be sorted.
        picker.move_phase = PHASE_QUIETS;
    }
    if (const move_word move = serve_from(s, quiet_moves(s.lists), picker.quiet_next)) return move;
    // Changing move_phase as well turns off the shortcut in pick_mid_move.
    picker.next_phase = picker.move_phase = PHASE_LOSING_CAPTURES;
    return NO_MOVE;
}

// The top search's late moves.

// Empties the first slot from `next` on that holds the move, if there is one.
void remove_unserved(move_word move, std::span<move_slot> list, int next) {
    // The slot is emptied, not erased, so cursors and counts stay valid. Slots before the cursor
    // are left alone.
    const std::span<move_slot> unserved = list.subspan(next);
    const auto found = std::ranges::find_if(
        unserved, [&](move_slot slot) { return same_move(move_of(slot), move); });
    if (found != unserved.end()) *found = 0;
}

void remove_losing_move(move_word move, move_lists& lists) {
    remove_unserved(move, losing_moves(lists), lists.picker.losing_next);
}

void remove_quiet_move(move_word move, move_lists& lists) {
    remove_unserved(move, quiet_moves(lists), lists.picker.quiet_next);
}

// Serves a root move ahead of its turn and empties its slot in both lists, or the ordinary order
// would serve it a second time.
move_word take_by_time(stages& s) {
    const move_word move = take_root_move_by_nodes();
    if (was_served(move, s.picker)) return NO_MOVE;
    remove_losing_move(move, s.lists);
    remove_quiet_move(move, s.lists);
    count_root_move_served_by_time();
    return move;
}

move_word serve_top_late_move(stages& s) {
    picker_state& picker = s.picker;
    if (!picker.quiets_ready) {
        generate_quiet_moves(s.p);
        picker.quiets_ready = 1;
        picker.late_served = 0;
    }
    while (picker.quiet_next < picker.quiet_count) {
        // With no slot passed over, four quiet moves come first, then a losing capture, then three
        // quiet moves and a losing capture in turn, because losing captures count as late moves
        // too. If the first quiet slot is passed over, late_served is still 0 and a losing capture
        // is due at once.
        const bool losing_is_due = picker.quiet_next > 0 &&
                                   picker.losing_next < picker.losing_count &&
                                   picker.late_served % LOSING_CAPTURE_INTERVAL == 0;
        if (!losing_is_due && s.p.crntply == ROOT_PLY && root_move_is_due_by_time()) {
            if (const move_word move = take_by_time(s)) return move;
            // No list cursor has moved here, so progress depends on the root order no longer
            // offering a move by time.
            continue;
        }
        picker.move_phase = losing_is_due ? PHASE_LOSING_CAPTURES : PHASE_QUIETS;
        const move_word move = losing_is_due ? take(s, losing_moves(s.lists), picker.losing_next)
                                             : take(s, quiet_moves(s.lists), picker.quiet_next);
        // A slot that is passed over does not count towards the interval.
        if (move == NO_MOVE) continue;
        ++picker.late_served;
        return move;
    }
    picker.move_phase = PHASE_LOSING_CAPTURES;
    return serve_rest(s);
}

}  // namespace

void reset_picker(search_node_type type, position& p) {
    picker_state& picker = current_ply(p).lists.picker;
    picker.node_type = type;
    picker.next_phase = PHASE_NULL_MOVE;
    // Keeps pick_mid_move away from the quiet list, which may still hold another node's moves,
    // until serve_mid_quiet has filled it.
    picker.move_phase = PHASE_NONE;
    picker.captures_ready = picker.quiets_ready = picker.threats_done = 0;
    picker.futility_level = picker.pruning_on = 0;
    picker.pruning_eval = NOT_EVALUATED;
    picker.hash_move = NO_MOVE;
    picker.killer_served = {};
    picker.killers = kt[p.crntply];
    picker.killer_step = 0;
    // Starts one place before kt_index. Adding KILLERS first keeps the remainder from going
    // negative: index 0 gives KILLERS - 1.
    picker.killer_cursor = static_cast<std::int8_t>((kt_index[p.crntply] + KILLERS - 1) % KILLERS);
}

move_word advance_mid_stages(int probe_flags, check_squares& enemy_king, position& p) {
    stages s{p, probe_flags};
    // Evasions replace all the stages below, so this test comes before the switch.
    if (in_check(p)) return serve_evasion(s);
    switch (s.picker.next_phase) {
        case PHASE_NULL_MOVE:
            // If the null move is refused, next_phase is still unchanged; serve_hash_move moves it
            // on.
            if (s.picker.remaining >= 2 && s.picker.futility_level == 0 &&
                null_move_is_promising(s, MID_NULL_MOVE))
                return serve_null_move(s);
            [[fallthrough]];
        case PHASE_HASH_MOVE:
            if (const move_word move = serve_hash_move(s)) return move;
            [[fallthrough]];
        case PHASE_GENERATE_CAPTURES:
            if (const move_word move = serve_capture(s, QUEENS_ONLY, 0)) return move;
            [[fallthrough]];
        case PHASE_KILLERS:
            if (const move_word move = serve_killer(s)) return move;
            [[fallthrough]];
        case PHASE_QUIETS:
            if (const move_word move = serve_mid_quiet(s, enemy_king)) return move;
            [[fallthrough]];
        case PHASE_LOSING_CAPTURES: return serve_rest(s);
        default: return finish(s.picker);
    }
}

move_word pick_top_move(int probe_flags, position& p) {
    stages s{p, probe_flags};
    // The end must be caught here, since the default case below would enter the late moves again.
    if (ctl_stopnow || s.picker.next_phase == PHASE_END) return finish(s.picker);
    if (in_check(p)) return serve_evasion(s);
    switch (s.picker.next_phase) {
        case PHASE_NULL_MOVE:
            if (p.crntply >= 3 && null_move_is_promising(s, TOP_NULL_MOVE))
                return serve_null_move(s);
            [[fallthrough]];
        case PHASE_HASH_MOVE:
            if (const move_word move = serve_hash_move(s)) return move;
            [[fallthrough]];
        case PHASE_GENERATE_CAPTURES:
            // The margin shrinks with the ply: 199 at plies 2 and 3, 133 at 4 and 5, 99 at 6 and
            // 7.
            if (const move_word move = serve_capture(
                    s, p.crntply < 4 ? ALL_PROMOTIONS : QUEENS_ONLY, 399 / (p.crntply / 2 + 1)))
                return move;
            [[fallthrough]];
        case PHASE_KILLERS:
            if (const move_word move = serve_killer(s)) return move;
            [[fallthrough]];
        // Takes every later phase. next_phase stays at the quiet moves until serve_rest finds all
        // the lists used up and ends the node.
        default: return serve_top_late_move(s);
    }
}

}  // namespace morvane
