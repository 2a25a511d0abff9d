// The three move lists of a ply, with the state of the picker that serves them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "board/move.h"

namespace morvane {

// The stages of the pickers. The values are shared between processes in the split points.
enum picker_phase : std::uint32_t {
    PHASE_NONE = 0x100000,  // no move was served
    PHASE_NULL_MOVE = 0x200000,
    PHASE_HASH_MOVE = 0x400000,
    PHASE_KILLERS = 0x800000,
    PHASE_GENERATE_CAPTURES = 0x1000000,  // the stage whose moves come as PHASE_CAPTURES
    PHASE_QUIETS = 0x2000000,
    PHASE_CAPTURES = 0x4000000,
    PHASE_LOSING_CAPTURES = 0x8000000,
    PHASE_EVASIONS = 0x20000000,
    PHASE_END = 0x40000000,
};

// What a node is to its parent. Each is also a bit of a hash entry's flags.
enum search_node_type : std::int32_t {
    NODE_PRINCIPAL = 256,
    NODE_AFTER_NULL = 512,
    NODE_SCOUT = 1024,
};

// The generators touch only the three counts and good_capture_seen; the rest is the search's.
struct picker_state {
    std::int32_t captures_ready, quiets_ready;
    std::int32_t tactical_next, tactical_count;
    std::int32_t losing_next, losing_count;
    std::int32_t quiet_next, quiet_count;
    move_word hash_move;
    std::array<move_word, 3> killer_served;
    picker_phase next_phase;  // the stage to go on with
    picker_phase move_phase;  // the stage of the move last served
    std::int32_t futility_level;
    std::int32_t good_capture_seen;
    std::int32_t window_alpha, window_beta;  // before any narrowing on a shallow hash entry
    std::int32_t pruning_on;

    // What the opponent threatens.
    std::int32_t threats_done;
    std::int32_t threat_attacker_sq, threat_value, threat_square, threat_piece;
    std::int32_t attacked_enemy_class;
    bitboard threat_attackers, threat_block_squares, en_prise;
    std::int32_t cheapest_attacker;

    std::int32_t frontier;
    std::int32_t pawn_hangs;
    std::int32_t late_served;
    std::int32_t checks_allowed;
    std::int32_t pruning_eval;
    bool sort_pending;
    std::uint8_t killer_step;
    std::int8_t killer_cursor;
    std::array<move_word, 3> killers;
    search_node_type node_type;
    std::int32_t remaining;  // whole plies left to search, at least -1
};
static_assert(sizeof(picker_state) == 176);

// A move that finds its list full goes to another that has room, so whoever wants every move reads
// all three lists to their ends.
struct move_lists {
    picker_state picker;
    std::array<move_slot, 64> tactical_list;  // captures and promotions to try early; evasions
    std::array<move_slot, 64> losing_list;    // losing captures, rook and bishop promotions
    std::array<move_slot, 130> quiet_list;
};

// The filled part of each list.
constexpr auto tactical_moves(auto& lists) {
    return std::span(lists.tactical_list.data(), lists.picker.tactical_count);
}
constexpr auto losing_moves(auto& lists) {
    return std::span(lists.losing_list.data(), lists.picker.losing_count);
}
constexpr auto quiet_moves(auto& lists) {
    return std::span(lists.quiet_list.data(), lists.picker.quiet_count);
}

// for (auto list : all_lists(lists)) for (move_slot slot : list)
constexpr auto all_lists(auto& lists) {
    return std::array{tactical_moves(lists), losing_moves(lists), quiet_moves(lists)};
}

constexpr int move_count(const move_lists& lists) {
    return lists.picker.tactical_count + lists.picker.losing_count + lists.picker.quiet_count;
}

// The listed move that is the same as `move`, or NO_MOVE.
move_word find_move(const move_lists& lists, move_word move);

constexpr void clear_lists(move_lists& lists) {
    picker_state& picker = lists.picker;
    picker.tactical_next = picker.tactical_count = 0;
    picker.losing_next = picker.losing_count = 0;
    picker.quiet_next = picker.quiet_count = 0;
}

// Appends to the first list that has room: losing, tactical, quiet.
void add_losing(move_lists& lists, move_slot slot);

inline void add_tactical(move_lists& lists, move_slot slot) {
    if (lists.picker.tactical_count == std::ssize(lists.tactical_list)) [[unlikely]]
        return add_losing(lists, slot);
    lists.tactical_list[lists.picker.tactical_count++] = slot;
}

inline void add_quiet(move_lists& lists, move_slot slot) {
    if (lists.picker.quiet_count == std::ssize(lists.quiet_list)) [[unlikely]]
        return add_losing(lists, slot);
    lists.quiet_list[lists.picker.quiet_count++] = slot;
}

// A slot's place in the order of sort_moves: the ordering key, then the history score.
constexpr std::uint64_t order_of(move_slot slot) {
    return std::uint64_t{move_of(slot) >> MOVE_KEY_SHIFT} << 32 | history_of(slot);
}

// Both sorts are stable and descending: by order_of, and by the whole move word.
void sort_moves(std::span<move_slot> list);
void sort_moves_by_score(std::span<move_slot> list);

}  // namespace morvane
