#include "eval/material.h"

#include "eval/table_builders.h"

namespace morvane {
namespace {

// For the side that has won the exchange, by the opponent's pawns. The first table serves when the
// opponent has more knights.
constexpr std::array exchange_bonus_knights = {65, 60, 55, 50, 45, 35, 25, 15, 10};
constexpr std::array exchange_bonus_other = {25, 23, 21, 19, 17, 15, 10, 5, 5};
constexpr int EXCHANGE_BONUS = 55;

// For the side with an extra minor piece: by its own pawns, and by its pawn lead from -8 upwards.
constexpr std::array minor_vs_pawns_base = {-65, 116, 198, 231, 239, 247};
constexpr std::array minor_vs_pawns_diff = {100, 80, 50, 20, -10, -40, -70, -90, -110, -140, -165};

int lead(const by_colour<bitboard>& boards, colour side) {
    return count_bits(boards[side]) - count_bits(boards[other(side)]);
}

int minor_lead(const position& p, colour side) {
    return minor_count(p, side) - minor_count(p, other(side));
}

// Both sides' piece material in the engine's units, where a game starts with 12000.
constexpr int FEW_PIECES = 3600, SOME_PIECES = 4800, HALF_THE_PIECES = 6000;

// The rooks are the stronger on an empty board, the queen on a full one.
int queen_against_two_rooks(const position& p) {
    const int pieces = p.all_w_pcs + p.all_b_pcs;
    return pieces <= FEW_PIECES        ? -90
           : pieces <= SOME_PIECES     ? -35
           : pieces <= HALF_THE_PIECES ? 0
                                       : 35;
}

// The corrections are from the side of `us`, who has the extra piece.

int with_extra_queen(const position& p, colour us) {
    const int rooks = lead(p.brdW, us), minors = minor_lead(p, us);
    if (rooks == -2) return queen_against_two_rooks(p);
    if (rooks == -1 && minors == -1) return 35;
    if (rooks == -1 && minors == -2) return -80;
    if (minors == -3) return count_bits(p.brdG[other(us)]) == 2 ? -110 : -90;
    return 0;
}

int rook_against_minor(const position& p, colour us) {
    if (!p.brdP[us]) return 0;
    const auto& bonus = lead(p.brdS, us) < 0 ? exchange_bonus_knights : exchange_bonus_other;
    return EXCHANGE_BONUS + bonus[count_bits(p.brdP[other(us)])];
}

// The less help the pawns have, the better for the rook.
int rook_against_pawns(const position& p, colour us) {
    const colour them = other(us);
    const int pawns = lead(p.brdP, them);
    if (pawns < 2) return 0;
    const int base = pawns == 2 ? 75 : 150;
    if (p.brdH[them]) return base;
    if (p.brdW[them]) return base + 33;
    if (minor_count(p, them) > 0) return base + (pawns == 2 ? 50 : 66);
    return base + (pawns == 2 ? 75 : 100);
}

int with_extra_rook(const position& p, colour us) {
    const int rooks = lead(p.brdW, us), minors = minor_lead(p, us);
    if (rooks != 1) return rooks == 2 && minors == -3 ? -10 : 0;
    switch (minors) {
        case 0: return rook_against_pawns(p, us);
        case -1: return rook_against_minor(p, us);
        case -2: return -40;
        default: return 0;
    }
}

int with_extra_minor(const position& p, colour us) {
    if (minor_lead(p, us) != 1) return 0;
    return entry_or_last(minor_vs_pawns_base, count_bits(p.brdP[us])) +
           entry_or_last(minor_vs_pawns_diff, lead(p.brdP, us) + 8);
}

// The heaviest type of piece of which the sides have unequal numbers decides.
int imbalance(const position& p) {
    const auto for_leader = [&](int whites_lead, auto correction) {
        return whites_lead > 0 ? correction(p, WHT) : -correction(p, BLK);
    };
    if (const int queens = lead(p.brdH, WHT)) return for_leader(queens, with_extra_queen);
    if (const int rooks = lead(p.brdW, WHT)) return for_leader(rooks, with_extra_rook);
    if (const int minors = minor_lead(p, WHT)) return for_leader(minors, with_extra_minor);
    return 0;
}

}  // namespace

int evaluate_material(const position& p) { return (p.material >> 1) + imbalance(p); }

}  // namespace morvane
