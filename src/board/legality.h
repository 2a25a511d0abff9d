// Checks, pins, and whether a move may be made. No routine here makes a move.
#pragma once

#include "board/geometry.h"

namespace morvane {

// The check word: bit 0 check, bit 1 double check, then type and square of each checker.

constexpr std::uint32_t CHECK_SINGLE = 1, CHECK_DOUBLE = 2;

// `which` is 0 for the first checker and 1 for the second.
constexpr std::uint32_t checker_bits(int which, piece_type type, int square) {
    return (CHECK_SINGLE << which) | (type | square << 3) << (2 + 9 * which);
}
constexpr piece_type checker_type(std::uint32_t incheck, int which = 0) {
    return static_cast<piece_type>(incheck >> (2 + 9 * which) & 7);
}
constexpr int checker_square(std::uint32_t incheck, int which = 0) {
    return static_cast<int>(incheck >> (5 + 9 * which) & 63);
}
constexpr bool is_double_check(std::uint32_t incheck) { return (incheck & CHECK_DOUBLE) != 0; }

// Meaningful once find_checks_and_pins has run at this ply.
constexpr bool in_check(const position& p) { return current_ply(p).incheck != 0; }

// Fills the record for a man of `side` on the square, unless its flag says that it is filled.
inline void fill_check_squares(int square, check_squares& record, colour side, const position& p) {
    if (record.flag) return;
    const bitboard pawn = pawn_attacks[side][square], knight = knight_attacks[square];
    const bitboard diagonal = diagonal_attacks(p, square), straight = straight_attacks(p, square);
    record = {1, pawn, knight, diagonal, straight, pawn | knight | diagonal | straight};
}

// The same for the king of the side to move, and for the other king.
inline void fill_trgtk(check_squares& record, const position& p) {
    fill_check_squares(p.king_sq[p.stm], record, p.stm, p);
}
inline void fill_enemy_king_squares(check_squares& record, const position& p) {
    fill_check_squares(p.king_sq[other(p.stm)], record, other(p.stm), p);
}

// Without a branch, as the search asks it for moves of every type in turn. Empty for a king and for
// NO_PIECE.
constexpr bitboard check_squares_for(const check_squares& record, piece_type type) {
    const auto only_if = [](bool wanted, bitboard board) { return board & (bitboard{0} - wanted); };
    return only_if(type == PAWN, record.brdchkP) | only_if(type == KNIGHT, record.brdchkS) |
           only_if(type == BISHOP || type == QUEEN, record.brdchkG) |
           only_if(type == ROOK || type == QUEEN, record.brdchkW);
}

// The men of `side`, its king aside, that attack the record's square.
constexpr bitboard attackers_in(const check_squares& record, colour side, const position& p) {
    return (diagonal_sliders(p, side) & record.brdchkG) |
           (straight_sliders(p, side) & record.brdchkW) | (p.brdS[side] & record.brdchkS) |
           (p.brdP[side] & record.brdchkP);
}

// MOVE_GIVES_CHECK when the mover lands on one of the record's squares for its type, else 0. Blind
// to discovered checks, and a promotion counts as a pawn.
constexpr move_word test_direct_check(move_word move, const check_squares& enemy_king) {
    return contains(check_squares_for(enemy_king, piece_of(move)), to_of(move)) ? MOVE_GIVES_CHECK
                                                                                : 0;
}

// Fills the ply's TrgtK if it is stale.
inline bool test_in_check(position& p) {
    fill_trgtk(current_ply(p).TrgtK, p);
    return attackers_in(current_ply(p).TrgtK, other(p.stm), p) != 0;
}

bool is_attacked_by(colour side, int square, const position& p);

// By the side not to move.
inline bool test_square_attacked(int square, const position& p) {
    return is_attacked_by(other(p.stm), square, p);
}

enum trgtk_use : bool { REUSE_TRGTK, REFILL_TRGTK };

// Writes the ply's incheck, coverbrd and bindbrd, and tells whether the side to move is in check.
// Everything below needs it to have run at this ply.
bool find_checks_and_pins(trgtk_use use, position& p);

// The squares behind the king on the lines of its sliding checkers. They look unattacked, because
// the king itself stands in the way.
bitboard squares_behind_king(const position& p);

// The pawns that can take en passant, less those that would leave their king open along the rank.
bitboard en_passant_capturers(const position& p);

// For the two kinds that the pins do not settle: en passant, which takes two men off the king's
// lines, and the null move, which is barred in check and while NullMv is set.
bool check_special_legality(move_word move, const position& p);

// For a move from a generator, which has dealt with everything but pins.
inline bool check_legality(move_word move, const position& p) {
    const int move_kind = kind_of(move);
    if (move_kind == kind::ep || move_kind == kind::null) return check_special_legality(move, p);
    return !contains(current_ply(p).bindbrd, from_of(move)) || kind_piece(move_kind) == KING ||
           contains(line_mask[p.king_sq[p.stm]][from_of(move)], to_of(move));
}

// Whether any word at all, such as a hash move from another position, is a move of this position,
// pins and checks aside.
bool validate_stored_move(move_word move, const position& p);

// The legality of a validated move when not in check, and when in check. En passant is never
// accepted as a stored evasion.
bool check_stored_move(move_word move, const position& p);
bool check_stored_evasion(move_word move, const position& p);

}  // namespace morvane
