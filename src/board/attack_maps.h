// Building and reading btbat, the attack maps of a ply.
#pragma once

#include "board/position.h"

namespace morvane {

// Builds both colours and classifies the game phase, unless the ply's maps are already flagged.
// White's men are listed from h1 down and Black's from a8 up.
void build_btbat(position& p);

// Builds one colour, listed from h1 down, and flags the maps although the other half may be stale.
void build_btbat_side(colour side, position& p);

// What a capture to the mover's left or right adds to a pawn's square.
constexpr int capture_left(colour side) { return side == WHT ? -9 : 9; }
constexpr int capture_right(colour side) { return side == WHT ? -7 : 7; }

// The fields that describe one colour's knights, bishops, rooks or queens.
template <class Count, class Squares, class Attacks, class Union>
struct piece_maps {
    Count& count;
    Squares& squares;
    Attacks& attacks;
    Union& all;
};

template <piece_type Type>
constexpr auto maps_of(auto& maps, colour side) {
    static_assert(Type >= KNIGHT && Type <= QUEEN);
    if constexpr (Type == KNIGHT)
        return piece_maps{maps.cntS[side], maps.fldS[side], maps.atkS[side], maps.atkSU[side]};
    else if constexpr (Type == BISHOP)
        return piece_maps{maps.cntG[side], maps.fldG[side], maps.atkG[side], maps.atkGU[side]};
    else if constexpr (Type == ROOK)
        return piece_maps{maps.cntW[side], maps.fldW[side], maps.atkW[side], maps.atkWU[side]};
    else
        return piece_maps{maps.cntH[side], maps.fldH[side], maps.atkH[side], maps.atkHU[side]};
}

// Calls visit(square, attacks) for each man of a type, from the last listed to the first. Moves of
// equal rank are tried in this order.
template <piece_type Type>
constexpr void for_each_man(const attack_maps& maps, colour side, auto visit) {
    const auto list = maps_of<Type>(maps, side);
    for (int i = list.count - 1; i >= 0; --i) visit(int{list.squares[i]}, list.attacks[i]);
}

// Calls visit.template operator()<Type>() for knights, bishops, rooks and queens in turn.
constexpr void for_each_piece_type(auto visit) {
    visit.template operator()<KNIGHT>();
    visit.template operator()<BISHOP>();
    visit.template operator()<ROOK>();
    visit.template operator()<QUEEN>();
}

// Every square that men of this type attack.
constexpr bitboard attacks_of(const attack_maps& maps, colour side, piece_type type) {
    switch (type) {
        case PAWN: return maps.atkP[side];
        case KNIGHT: return maps.atkSU[side];
        case BISHOP: return maps.atkGU[side];
        case ROOK: return maps.atkWU[side];
        case QUEEN: return maps.atkHU[side];
        default: return maps.atkK[side];
    }
}

// Every square that men of the other five types attack.
template <piece_type Type>
constexpr bitboard attacks_of_all_but(const attack_maps& maps, colour side) {
    bitboard attacked = 0;
    for (const piece_type type : PIECE_TYPES)
        if (type != Type) attacked |= attacks_of(maps, side, type);
    return attacked;
}

}  // namespace morvane
