#include "board/exchange.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "board/geometry.h"

namespace morvane {
namespace {

constexpr int PINNED_MOVER_LOSS = 2 * piece_value[QUEEN];

// What a move wins by itself, and the value of the man that it leaves on the square.
struct first_capture {
    int balance, stake;
};

// By kind. En passant starts as a plain move, and every promotion counts as one to a queen.
constexpr auto first_captures = [] {
    std::array<first_capture, KIND_SLOTS> table{};
    for (int move_kind = kind::none + 1; move_kind < kind::null; ++move_kind) {
        const piece_type victim = kind_victim(move_kind);
        const int taken = victim == NO_PIECE || move_kind == kind::ep ? 0 : piece_value[victim];
        table[move_kind] = kind_promotes(move_kind)
                               ? first_capture{taken + promotion_gain, piece_value[QUEEN]}
                               : first_capture{taken, piece_value[kind_piece(move_kind)]};
    }
    return table;
}();

// A pinned man may capture only away from its king; moving towards it counts as leaving the pin.
bool is_tied(int from, int square, bitboard pinned, const position& p) {
    return contains(pinned, from) &&
           (segment_mask[square][from] & ~segment_mask[square][p.king_sq[p.stm]]);
}

bool is_tied(int from, int square, const position& p) {
    return is_tied(from, square, current_ply(p).bindbrd, p);
}

// The men that still bear on the square of the exchange.
class contest {
public:
    contest(const position& board, int target)
        : p(board), square(target), pinned(current_ply(board).bindbrd) {
        const bitboard diagonal = diagonal_sliders(p, WHT) | diagonal_sliders(p, BLK);
        const bitboard straight = straight_sliders(p, WHT) | straight_sliders(p, BLK);
        lined_up = (diagonal & diagonal_lines[square]) | (straight & straight_lines[square]);
        attackers =
            (pawn_attacks[BLK][square] & p.brdP[WHT]) | (pawn_attacks[WHT][square] & p.brdP[BLK]) |
            (knight_attacks[square] & (p.brdS[WHT] | p.brdS[BLK])) |
            (king_attacks[square] & (p.brdK[WHT] | p.brdK[BLK])) |
            (diagonal_attacks(p, square) & diagonal) | (straight_attacks(p, square) & straight);
    }

    bitboard men_of(colour side) const { return attackers & p.brdBC[side]; }

    // Takes a man of `side` out, and lets a slider that stood directly behind it join in.
    void withdraw(colour side, int from) {
        attackers &= ~(set_mask(from) & p.brdBC[side]);
        // Only the line from the square through `from` can hold such a slider.
        if (const bitboard behind = beyond_mask[square][from] & lined_up)
            attackers |= behind & attacks_along_a_line(p, direction_table[square][from], from);
    }

    // Withdraws the cheapest man of `side` that may capture, and returns its type. NO_PIECE when
    // there is none, or only a king that would be taken.
    piece_type capture_with_cheapest(colour side) {
        while (const bitboard candidates = men_of(side)) {
            const piece_type type = cheapest_among(candidates, side);
            if (type == KING) return men_of(other(side)) ? NO_PIECE : KING;
            const int from = highest_bit(candidates & men(p, side, type));
            if (!is_tied(from, square, pinned, p)) {
                withdraw(side, from);
                return type;
            }
            attackers &= clear_mask(from);
        }
        return NO_PIECE;
    }

private:
    piece_type cheapest_among(bitboard candidates, colour side) const {
        for (const piece_type type : {PAWN, KNIGHT, BISHOP, ROOK, QUEEN})
            if (candidates & men(p, side, type)) return type;
        return KING;
    }

    const position& p;
    int square;
    bitboard pinned;  // the ply's bindbrd
    bitboard attackers;
    bitboard lined_up;  // the sliders that would attack the square on an empty board
};

// The mover's balances after each capture. The value is the worst that the opponent can stop at or
// the best that the mover can stop at, whichever comes first.
class balances {
public:
    void opponent_may_stop_at(int balance) { loss = std::max(loss, stamped(-balance)); }
    void mover_may_stop_at(int balance) { gain = std::max(gain, stamped(balance)); }

    int value() const {
        return (loss & STAMP_MASK) > (gain & STAMP_MASK) ? -(loss >> STAMP_BITS)
                                                         : gain >> STAMP_BITS;
    }

private:
    // The low bits count down, so that of equal amounts the earliest is the greatest.
    static constexpr int STAMP_BITS = 6, STAMP_MASK = (1 << STAMP_BITS) - 1;
    int stamped(int amount) { return (amount << STAMP_BITS) + stamp--; }

    int loss = INT_MIN, gain = INT_MIN, stamp = STAMP_MASK;
};

int play_out(contest& fight, colour mover, int balance, int stake) {
    balances results;
    for (;;) {
        results.opponent_may_stop_at(balance);
        piece_type capturer = fight.capture_with_cheapest(other(mover));
        if (capturer == NO_PIECE) {
            results.mover_may_stop_at(balance);
            return results.value();
        }
        balance -= std::exchange(stake, piece_value[capturer]);

        results.mover_may_stop_at(balance);
        capturer = fight.capture_with_cheapest(mover);
        if (capturer == NO_PIECE) {
            results.opponent_may_stop_at(balance);
            return results.value();
        }
        balance += std::exchange(stake, piece_value[capturer]);
    }
}

int gain_of_mover(move_word move, const position& p) {
    const int move_kind = kind_of(move), from = from_of(move);
    if (is_tied(from, to_of(move), p)) return -PINNED_MOVER_LOSS;
    const auto [balance, stake] = first_captures[move_kind];
    if (kind_piece(move_kind) == KING) return balance;

    contest fight(p, to_of(move));
    fight.withdraw(p.stm, from);
    return fight.men_of(other(p.stm)) ? play_out(fight, p.stm, balance, stake) : balance;
}

}  // namespace

[[gnu::flatten]] int evaluate_exchange(move_word move, const position& p) {
    return seen_by(p.stm, gain_of_mover(move, p));
}

}  // namespace morvane
