#include "board/exchange.h"

#include "board/geometry.h"

namespace morvane {
namespace {

constexpr int PINNED_MOVER_LOSS = 2 * piece_value[QUEEN];

// The men that still bear on the square of the exchange.
struct contest {
    const position& p;
    int square;
    bitboard attackers;

    // A pinned man may capture only away from its king; moving towards it counts as leaving the
    // pin.
    bool is_tied(int from) const {
        return contains(current_ply(p).bindbrd, from) &&
               (segment_mask[square][from] & ~segment_mask[square][p.king_sq[p.stm]]);
    }

    // Lets a slider that stood directly behind `from` join in.
    void uncover(int from) {
        const direction line = direction_table[square][from];
        const bitboard behind =
            beyond_mask[square][from] & (sliders_along(p, WHT, line) | sliders_along(p, BLK, line));
        if (behind) attackers |= behind & attacks_along(p, line, from);
    }
};

bitboard all_attackers(int square, const position& p) {
    return (pawn_attacks[BLK][square] & p.brdP[WHT]) | (pawn_attacks[WHT][square] & p.brdP[BLK]) |
           (knight_attacks[square] & (p.brdS[WHT] | p.brdS[BLK])) |
           (king_attacks[square] & (p.brdK[WHT] | p.brdK[BLK])) |
           (diagonal_attacks(p, square) & (diagonal_sliders(p, WHT) | diagonal_sliders(p, BLK))) |
           (straight_attacks(p, square) & (straight_sliders(p, WHT) | straight_sliders(p, BLK)));
}

// Takes the cheapest man of `side` that may capture out of the contest, and returns its type.
piece_type capture_with_cheapest(contest& fight, colour side) {
    if (!(fight.attackers & fight.p.brdBC[side])) return NO_PIECE;
    for (const piece_type type : PIECE_TYPES) {
        for (const int from :
             squares_of<HIGHEST_FIRST>(fight.attackers & men(fight.p, side, type))) {
            fight.attackers &= clear_mask(from);
            if (fight.is_tied(from)) continue;
            if (type != KING) fight.uncover(from);
            return type;
        }
    }
    return NO_PIECE;
}

// The mover's balances after each capture. The value is the worst that the opponent can stop at or
// the best that the mover can stop at, whichever comes first.
class balances {
public:
    explicit balances(int first) : worst(first) {}

    void record(int balance) {
        ++count;
        if (count % 2 == 0 ? best_at == 0 || balance > best : balance < worst) {
            (count % 2 == 0 ? best : worst) = balance;
            (count % 2 == 0 ? best_at : worst_at) = count;
        }
    }

    int value() const { return worst_at < best_at ? worst : best; }

private:
    int worst, best = 0;
    int worst_at = 1, best_at = 0, count = 1;
};

int gain_of_mover(move_word move, const position& p) {
    const int move_kind = kind_of(move), from = from_of(move);
    const piece_type mover = kind_piece(move_kind), victim = kind_victim(move_kind);
    contest fight{p, to_of(move), 0};
    if (fight.is_tied(from)) return -PINNED_MOVER_LOSS;

    // En passant starts as a plain move, and every promotion counts as one to a queen.
    int balance = victim == NO_PIECE || move_kind == kind::ep ? 0 : piece_value[victim];
    if (mover == KING) return balance;
    if (kind_promotes(move_kind)) balance += promotion_gain;
    int stake = piece_value[kind_promotes(move_kind) ? QUEEN : mover];

    fight.attackers = all_attackers(fight.square, p) & ~(set_mask(from) & p.brdBC[p.stm]);
    fight.uncover(from);

    balances results(balance);
    for (colour side = other(p.stm);; side = other(side)) {
        const piece_type capturer = capture_with_cheapest(fight, side);
        if (capturer == NO_PIECE) break;
        if (capturer == KING && (fight.attackers & p.brdBC[other(side)])) break;
        balance += side == p.stm ? stake : -stake;
        results.record(balance);
        if (capturer == KING) break;
        stake = piece_value[capturer];
    }
    results.record(balance);
    return results.value();
}

}  // namespace

int evaluate_exchange(move_word move, const position& p) {
    return seen_by(p.stm, gain_of_mover(move, p));
}

}  // namespace morvane
