// The one computation behind all index functions, unrolled by the compiler for each shape.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "egtb/index_layout.h"
#include "egtb/piece_list.h"

namespace morvane {

// Beyond the end of every file.
constexpr std::uint64_t EGTB_NO_INDEX = std::uint64_t{1} << 40;

namespace index_steps {

using slot_squares = std::array<int, INDEX_SLOTS>;

// Numbers the sets of different values 0, 1, 2, ... in the order of their highest members.
template <std::size_t Count>
int rank_of_set(const std::array<int, Count>& values) {
    if constexpr (Count == 1) {
        return values[0];
    } else {
        const int low = std::min(values[0], values[1]), high = std::max(values[0], values[1]);
        if constexpr (Count == 2) {
            return choose(high, 2) + low;
        } else {
            const int middle = std::max(low, std::min(high, values[2]));
            return choose(std::max(high, values[2]), 3) + choose(middle, 2) +
                   std::min(low, values[2]);
        }
    }
}

// Appends a group to the code of the leading men. Its values are ordinals among the squares that
// its kind allows, less that of the primary king.
template <man_group Group>
void append_leading(std::uint64_t& code, const index_details& details,
                    const slot_squares& squares) {
    const man_kind kind = details.kinds[Group.first];
    const int primary = squares[PRIMARY_KING], other_king = squares[OTHER_KING];
    const auto& ordinals = square_ordinals[kind][other_king];
    const bool king_takes_a_square = ordinals[primary] != SQUARE_NOT_ALLOWED;
    std::array<int, Group.count> values;
    for (int i = 0; i < Group.count; ++i) {
        const int square = squares[Group.first + i];
        values[i] = ordinals[square] - (king_takes_a_square && primary < square);
    }
    const int open = square_counts[kind][other_king] - king_takes_a_square;
    code = code * choose(open, Group.count) + rank_of_set(values);
}

template <man_group Group>
void append_remaining(std::uint64_t& index, const slot_squares& squares) {
    std::array<int, Group.count> values;
    for (int i = 0; i < Group.count; ++i) {
        const int square = squares[Group.first + i];
        values[i] = square - (Group.pawns ? FIRST_PAWN_SQUARE : 0);
        for (int slot = 0; slot < INDEX_SLOTS; ++slot)
            if (contains(Group.placed, slot)) values[i] -= squares[slot] < square;
    }
    index = index * Group.radix() + rank_of_set(values);
}

template <group_list Leading, pawn_variant Variant>
std::uint64_t leading_value(const index_details& details, int combination,
                            const slot_squares& squares) {
    const int pair = king_pairs(Variant)[squares[PRIMARY_KING]][squares[OTHER_KING]];
    if (pair == NO_KING_PAIR) return EGTB_NO_INDEX;
    std::uint64_t code = 0;
    if constexpr (Leading.size > 0) append_leading<Leading.groups[0]>(code, details, squares);
    if constexpr (Leading.size > 1) append_leading<Leading.groups[1]>(code, details, squares);
    if constexpr (Leading.size > 2) append_leading<Leading.groups[2]>(code, details, squares);
    return egtb_offsets[Variant][combination][pair] + code;
}

template <group_list Remaining>
std::uint64_t with_remaining(std::uint64_t index, const slot_squares& squares) {
    if constexpr (Remaining.size > 0) append_remaining<Remaining.groups[0]>(index, squares);
    if constexpr (Remaining.size > 1) append_remaining<Remaining.groups[1]>(index, squares);
    if constexpr (Remaining.size > 2) append_remaining<Remaining.groups[2]>(index, squares);
    return index;
}

// Squares are cut to the board here, so that no list can lead outside a table.
template <int MoverMen, int WaitingMen>
slot_squares take_men(const index_details& details, egtb_piece_list& mover,
                      egtb_piece_list& waiting) {
    slot_squares squares{take_king_square(mover) & 63, take_king_square(waiting) & 63};
    int slot = FIRST_MAN;
    for (int i = 0; i < MoverMen; ++i, ++slot)
        squares[slot] = take_piece_square(mover, details.types[slot]) & 63;
    for (int i = 0; i < WaitingMen; ++i, ++slot)
        squares[slot] = take_piece_square(waiting, details.types[slot]) & 63;
    return squares;
}

inline slot_squares mirrored(slot_squares squares, int mask) {
    for (int& square : squares) square ^= mask;
    return squares;
}

// With pawns: A's move up the board and the primary king stands on files a to d.
template <pawn_variant Variant>
slot_squares normalised(slot_squares squares, bool invert) {
    if constexpr (Variant == WITH_PAWNS) {
        return mirrored(squares, pawn_file_mirror[squares[PRIMARY_KING]] ^ invert_mask[invert]);
    } else {
        squares = mirrored(squares, pawnless_mirror[squares[PRIMARY_KING]]);
        if (!is_stored_without_pawns(squares[PRIMARY_KING], squares[OTHER_KING]))
            for (int& square : squares) square = diagonal_reflect(square);
        return squares;
    }
}

// Brings the one of a side's pawns that stands on `square` into the side's last slot.
template <int Last, int Pawns>
bool move_to_last_slot(slot_squares& squares, int square) {
    for (int slot = Last - Pawns + 1; slot < Last; ++slot)
        if (squares[slot] == square) std::swap(squares[slot], squares[Last]);
    return squares[Last] == square;
}

template <index_shape Shape>
std::uint64_t ordinary_index(const index_details& details, const slot_squares& squares) {
    const std::uint64_t leading = leading_value<Shape.ordinary.leading, Shape.variant>(
        details, details.ordinary_combination,
        mirrored(squares, Shape.flip_leading ? MIRROR_RANKS : 0));
    return with_remaining<Shape.ordinary.remaining>(leading, squares);
}

// Nothing is flipped here. Of two pawns that can capture, the one nearer to file a counts.
template <index_shape Shape>
std::uint64_t en_passant_index(const index_details& details, slot_squares squares) {
    constexpr int CAPTURER = Shape.first_waiting() - 1, VICTIM = Shape.end_of_men() - 1;
    constexpr int FORWARD = Shape.pawns_move_down ? -8 : 8;
    const int victim = squares[PASSED_SQUARE] - FORWARD, file = file_of(victim);
    squares[VACATED_SQUARE] = squares[PASSED_SQUARE] + FORWARD;
    move_to_last_slot<VICTIM, Shape.waiting_pawns>(squares, victim);
    const bool towards_h =
        file != FILE_A && move_to_last_slot<CAPTURER, Shape.mover_pawns>(squares, victim - 1);
    if (!towards_h) move_to_last_slot<CAPTURER, Shape.mover_pawns>(squares, victim + 1);
    const int capture_code = towards_h ? CAPTURE_CODES / 2 + file - 1 : file;

    const std::uint64_t leading = leading_value<Shape.en_passant.leading, WITH_PAWNS>(
        details, details.en_passant_combination, squares);
    return details.ordinary_size +
           with_remaining<Shape.en_passant.remaining>(leading, squares) * CAPTURE_CODES +
           capture_code;
}

}  // namespace index_steps

// Never inlined or cloned: that would make a copy for every table again.
template <index_shape Shape>
[[gnu::noipa]] std::uint64_t index_of_shape(egtb_piece_list& mover, egtb_piece_list& waiting,
                                            int ep, bool invert, const index_details& details) {
    using namespace index_steps;
    slot_squares squares = take_men<Shape.mover_men, Shape.waiting_men>(details, mover, waiting);
    squares[PASSED_SQUARE] = ep & 63;
    squares = normalised<Shape.variant>(squares, invert);
    if constexpr (Shape.has_en_passant())
        if (ep != EGTB_NO_EN_PASSANT) return en_passant_index<Shape>(details, squares);
    return ordinary_index<Shape>(details, squares);
}

}  // namespace morvane
