// The layout of one side of a table, derived at compile time from its men and its family's rule.
//
// An index is a number in mixed radix: the leading value (enumerations.h), then one digit for each
// remaining group of like men. Where both sides have pawns, the positions with a capture en passant
// follow all others in a region of their own, whose last digit says which capture it is.
#pragma once

#include <array>
#include <cstdint>

#include "egtb/enumeration_totals.h"
#include "egtb/index_rule.h"

namespace morvane {

// A layout speaks of the squares of a position by these slots. From FIRST_MAN on come the men of
// the side to move and then those of the other side, each in the order of the name. With a capture
// en passant the two pawns concerned are the last men of their sides.
enum : int { PRIMARY_KING, OTHER_KING, FIRST_MAN, PASSED_SQUARE = 6, VACATED_SQUARE, INDEX_SLOTS };

using slot_set = std::uint8_t;

constexpr slot_set slots_from(int first, int count) { return ((1 << count) - 1) << first; }

constexpr int FIRST_PAWN_SQUARE = 8;
constexpr int PAWN_SQUARES = 48;
constexpr int CAPTURE_CODES = 14;  // seven files to capture from, in two directions

// The binomial coefficient, for sets of one to three.
constexpr int choose(int n, int k) {
    return k == 1 ? n : k == 2 ? n * (n - 1) / 2 : n * (n - 1) * (n - 2) / 6;
}

// Like men in neighbouring slots, which make one digit.
struct man_group {
    int first = 0;
    int count = 0;
    bool pawns = false;
    slot_set placed = 0;  // outside the leading group: the squares that the digit skips

    constexpr slot_set slots() const { return slots_from(first, count); }
    constexpr int radix() const {
        return choose((pawns ? PAWN_SQUARES : 64) - count_bits(placed), count);
    }
};

struct group_list {
    std::array<man_group, 3> groups{};
    int size = 0;

    constexpr const man_group* begin() const { return groups.data(); }
    constexpr const man_group* end() const { return groups.data() + size; }
    constexpr void add(const man_group& group) { groups[size++] = group; }

    constexpr slot_set slots() const {
        slot_set all = 0;
        for (const man_group& group : *this) all |= group.slots();
        return all;
    }
};

// Both lists begin with the most significant digit.
struct index_region {
    group_list leading, remaining;
};

// What decides the course of the computation. Tables that differ only in the types of their
// pieces have one shape, and share its code.
struct index_shape {
    pawn_variant variant = PAWNLESS;
    bool pawns_move_down = false;  // those of the side to move: it is B, in a table with pawns
    bool flip_leading = false;     // the kings and the leading group are numbered upside down
    int mover_men = 0, mover_pawns = 0;
    int waiting_men = 0, waiting_pawns = 0;
    index_region ordinary, en_passant;

    constexpr bool has_en_passant() const { return mover_pawns > 0 && waiting_pawns > 0; }
    constexpr int first_waiting() const { return FIRST_MAN + mover_men; }
    constexpr int end_of_men() const { return first_waiting() + waiting_men; }
};

// What is left to tell the tables of one shape apart.
struct index_details {
    std::array<piece_type, PASSED_SQUARE> types{};  // by slot
    std::array<man_kind, PASSED_SQUARE> kinds{};
    int ordinary_combination = 0, en_passant_combination = 0;  // slots of egtb_offsets
    std::uint64_t ordinary_size = 0;
};

struct index_layout {
    index_shape shape;
    index_details details;
    std::uint64_t size = 0;  // of both regions
};

namespace layout_steps {

// The like men among the slots from `first` to before `end`.
constexpr group_list groups_in(const index_details& details, int first, int end) {
    group_list list;
    for (int slot = first; slot < end; ++slot) {
        if (slot == first || details.types[slot] != details.types[slot - 1])
            list.add({.first = slot, .pawns = details.types[slot] == PAWN});
        ++list.groups[list.size - 1].count;
    }
    return list;
}

template <class Test>
constexpr group_list only(const group_list& list, Test test) {
    group_list chosen;
    for (const man_group& group : list)
        if (test(group)) chosen.add(group);
    return chosen;
}

constexpr group_list pawns_of(const group_list& list) {
    return only(list, [](const man_group& group) { return group.pawns; });
}

constexpr group_list pieces_of(const group_list& list) {
    return only(list, [](const man_group& group) { return !group.pawns; });
}

constexpr group_list joined(group_list front, const group_list& back) {
    for (const man_group& group : back) front.add(group);
    return front;
}

constexpr group_list ordered(const group_list& list, group_order order) {
    const auto single = [](const man_group& group) { return group.count == 1; };
    const auto pair = [](const man_group& group) { return group.count > 1; };
    group_list reversed;
    switch (order) {
        case group_order::AS_NAMED: return list;
        case group_order::PAWNS_FIRST: return joined(pawns_of(list), pieces_of(list));
        case group_order::SINGLE_FIRST: return joined(only(list, single), only(list, pair));
        case group_order::PAIR_FIRST: return joined(only(list, pair), only(list, single));
        case group_order::WEAKEST_FIRST:
            for (int i = list.size - 1; i >= 0; --i) reversed.add(list.groups[i]);
    }
    return reversed;
}

// Places the groups of `digits` in the order of `placement`, after the kings and the slots
// `placed`. A piece skips every square taken before it, a pawn only those of `pawn_slots`.
constexpr group_list place(group_list digits, const group_list& placement, slot_set placed,
                           slot_set pawn_slots) {
    placed |= slots_from(PRIMARY_KING, 2);
    for (const man_group& next : placement) {
        for (man_group& digit : digits.groups)
            if (digit.first == next.first) digit.placed = next.pawns ? placed & pawn_slots : placed;
        placed |= next.slots();
    }
    return digits;
}

constexpr slot_set pawn_slots(const index_shape& shape) {
    return slots_from(shape.first_waiting() - shape.mover_pawns, shape.mover_pawns) |
           slots_from(shape.end_of_men() - shape.waiting_pawns, shape.waiting_pawns) |
           slots_from(PASSED_SQUARE, 2);
}

// The men of the side to move lead; when it has none, the other side's pawns do.
constexpr index_region ordinary_region(const index_layout& layout, index_rule rule) {
    const index_shape& shape = layout.shape;
    group_list leading = groups_in(layout.details, FIRST_MAN, shape.first_waiting());
    group_list remaining = groups_in(layout.details, shape.first_waiting(), shape.end_of_men());
    if (leading.size == 0) {
        leading = pawns_of(remaining);
        remaining = pieces_of(remaining);
    }
    return {ordered(leading, group_order::PAIR_FIRST),
            place(ordered(remaining, rule.significance), ordered(remaining, rule.placement),
                  leading.slots(), pawn_slots(shape))};
}

// The same in all families. The capture fixes two pawns and two empty squares; of the other men
// the pieces of the side to move lead, and its pawns come last but are placed first.
constexpr index_region en_passant_region(const index_layout& layout) {
    const index_shape& shape = layout.shape;
    const int capturer = shape.first_waiting() - 1, victim = shape.end_of_men() - 1;
    const group_list mover = groups_in(layout.details, FIRST_MAN, capturer);
    const group_list waiting = groups_in(layout.details, shape.first_waiting(), victim);
    const group_list leading = pieces_of(mover);
    const slot_set fixed =
        slots_from(capturer, 1) | slots_from(victim, 1) | slots_from(PASSED_SQUARE, 2);
    return {leading, place(joined(waiting, pawns_of(mover)),
                           joined(pawns_of(mover), ordered(waiting, group_order::PAWNS_FIRST)),
                           fixed | leading.slots(), pawn_slots(shape))};
}

constexpr int leading_combination(const index_region& region, const index_details& details) {
    kind_combination combination;
    for (const int slot : squares_of(region.leading.slots()))
        combination = combination.with(details.kinds[slot]);
    return combination.slot();
}

constexpr std::uint64_t region_size(const index_region& region, pawn_variant variant,
                                    int combination) {
    std::uint64_t size = egtb_offset_totals[variant][combination];
    for (const man_group& digit : region.remaining) size *= digit.radix();
    return size;
}

// Everything but the regions.
constexpr index_layout assign_slots(const table_men& men, int side) {
    const side_men& mover = side == 0 ? men.a : men.b;
    const side_men& waiting = side == 0 ? men.b : men.a;
    index_layout layout;
    layout.shape.variant = men.has_pawns() ? WITH_PAWNS : PAWNLESS;
    layout.shape.pawns_move_down = side == 1 && men.has_pawns();
    layout.shape.mover_men = mover.count;
    layout.shape.mover_pawns = mover.pawns;
    layout.shape.waiting_men = waiting.count;
    layout.shape.waiting_pawns = waiting.pawns;
    int slot = FIRST_MAN;
    for (int i = 0; i < mover.count; ++i, ++slot) {
        layout.details.types[slot] = mover.types[i];
        layout.details.kinds[slot] = man_kind_of(mover.types[i]);
    }
    for (int i = 0; i < waiting.count; ++i, ++slot) {
        layout.details.types[slot] = waiting.types[i];
        layout.details.kinds[slot] = KIND_WAITING_PAWN;  // no other man of this side ever leads
    }
    return layout;
}

}  // namespace layout_steps

constexpr index_layout derive_layout(const table_men& men, int side, index_rule rule) {
    using namespace layout_steps;
    index_layout layout = assign_slots(men, side);
    auto& [shape, details, size] = layout;

    shape.ordinary = ordinary_region(layout, rule);
    shape.flip_leading = shape.pawns_move_down && pawns_of(shape.ordinary.leading).size > 0;
    details.ordinary_combination = leading_combination(shape.ordinary, details);
    details.ordinary_size =
        region_size(shape.ordinary, shape.variant, details.ordinary_combination);
    size = details.ordinary_size;
    if (!shape.has_en_passant()) return layout;

    shape.en_passant = en_passant_region(layout);
    details.en_passant_combination = leading_combination(shape.en_passant, details);
    size +=
        region_size(shape.en_passant, WITH_PAWNS, details.en_passant_combination) * CAPTURE_CODES;
    return layout;
}

}  // namespace morvane
