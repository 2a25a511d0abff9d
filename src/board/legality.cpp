/*
 * Finds checks and pins for the side to move and judges moves against them without making any.
 * find_checks_and_pins stores its results in the current ply, and the later tests read them there,
 * so it must run first. A stored move is validated against the board before its legality is
 * tested, by one routine when not in check and another when in check. En passant needs its own
 * test, because it takes two men off their squares at once.
 */
#include "board/legality.h"

#include "board/castling.h"

namespace morvane {
namespace {

// Sliders come first, the lowest square first; the search's extensions look at the first checker.
std::uint32_t describe_checkers(bitboard checkers, const position& p) {
    const colour them = other(p.stm);
    const bitboard leapers = p.brdS[them] | p.brdP[them];
    std::uint32_t word = 0;
    int found = 0;
    for (const bitboard group : {~leapers, p.brdS[them], p.brdP[them]}) {
        for (const int square : squares_of(checkers & group)) {
            // A lone rook on e8 (type 3, square 4) gives 1 | (3 | 4 << 3) << 2 = 141.
            word |= checker_bits(found, type_on(p, them, square), square);
            if (++found == 2) return word;
        }
    }
    return word;
}

bitboard find_pinned_men(const position& p) {
    const colour them = other(p.stm);
    const int king = p.king_sq[p.stm];
    const bitboard snipers = (diagonal_sliders(p, them) & diagonal_lines[king]) |
                             (straight_sliders(p, them) & straight_lines[king]);
    bitboard pinned = 0;
    for (const int sniper : squares_of(snipers)) {
        // Only a single man between king and sniper can be pinned. With a king on e1, a rook on e8
        // and one knight on e4, the knight is; a second man on e5 frees both. An enemy man that
        // stands alone there is dropped by the last mask.
        const bitboard between = segment_mask[king][sniper] & p.brd & ~board_of(king, sniper);
        pinned |= several(between) ? 0 : between;
    }
    return pinned & p.brdBC[p.stm];
}

// En passant empties two squares and fills a third, so the king's lines are looked at afresh.
bool en_passant_exposes_king(int from, bitboard lines, const position& p) {
    const colour them = other(p.stm);
    const int king = p.king_sq[p.stm], target = en_passant_target(p);
    // The capturer and the pushed pawn are on the board and the target is empty, so one
    // exclusive-or removes the first two and adds the third. This holds only while the previous
    // move is the double push.
    const bitboard after = p.brd ^ board_of(from, to_of(prevmv(p)), target);
    for (const int sniper : squares_of(lines & p.brdBC[them])) {
        const bool slides = contains(sliders_along(p, them, direction_table[king][sniper]), sniper);
        if (slides && (segment_mask[king][sniper] & after) == board_of(king, sniper)) return true;
    }
    return false;
}

// Only the square that a double push passes over is tested for a man: the caller has already
// found the landing square empty.
bitboard pawn_push_targets(int from, const position& p) {
    const bitboard single = shifted(set_mask(from), forward(p.stm)) & ~p.brd;
    // A single step that ends on the mover's third rank began on the second, so only then is
    // another step added. From e2 with e3 empty this gives e3 and e4.
    return single | shifted(single & relative_rank_mask(p.stm, RANK_3), forward(p.stm));
}

bool can_castle(const castling& way, const position& p) {
    if (!castling_is_open(p, p.stm, way)) return false;
    // The king's own square is added so that castling out of check is refused.
    for (const int square : squares_of(king_path(p.stm, way) | p.brdK[p.stm]))
        if (test_square_attacked(square, p)) return false;
    return true;
}

// Any kind with a mover and two squares, en passant aside. The geometry of pawn moves is tested
// too, because a hash entry that another process is writing may hold a mixture of two moves.
bool can_make_plain_move(move_word move, const position& p) {
    const int move_kind = kind_of(move), from = from_of(move), to = to_of(move);
    const piece_type mover = kind_piece(move_kind), victim = kind_victim(move_kind);
    if (mover == NO_PIECE || !contains(men(p, p.stm, mover), from)) return false;
    if (!contains(victim == NO_PIECE ? ~p.brd : men(p, other(p.stm), victim), to)) return false;
    if (mover == PAWN) {
        // A pawn move must promote exactly when it reaches the last rank.
        if (kind_promotes(move_kind) != (relative_rank(p.stm, to) == RANK_8)) return false;
        if (victim == NO_PIECE) return contains(pawn_push_targets(from, p), to);
    }
    return contains(attacks_from(p, p.stm, mover, from), to);
}

}  // namespace

bool is_attacked_by(colour side, int square, const position& p) {
    check_squares record{};
    // The record is filled as for a man of the other side on the square, because a pawn of `side`
    // attacks it from just the squares that such a man's pawn would attack. attackers_in leaves
    // out kings, so the king is added below.
    fill_check_squares(square, record, other(side), p);
    return attackers_in(record, side, p) || (king_attacks[square] & p.brdK[side]);
}

bool find_checks_and_pins(trgtk_use use, position& p) {
    ply_entry& ply = current_ply(p);
    if (use == REFILL_TRGTK) ply.TrgtK.flag = 0;
    fill_trgtk(ply.TrgtK, p);

    const bitboard checkers = attackers_in(ply.TrgtK, other(p.stm), p);
    ply.incheck = checkers ? describe_checkers(checkers, p) : 0;
    ply.coverbrd = ply.bindbrd = 0;
    // Only the king can answer a double check. Both boards stay empty, which makes
    // check_stored_evasion refuse ordinary moves.
    if (several(checkers)) return true;

    // The checker's own square stays in, so that capturing it counts as an answer. Against a
    // knight it is the only square left.
    if (checkers)
        ply.coverbrd = segment_mask[p.king_sq[p.stm]][lowest_bit(checkers)] & ~p.brdK[p.stm];
    ply.bindbrd = find_pinned_men(p);
    return checkers != 0;
}

bitboard squares_behind_king(const position& p) {
    const int king = p.king_sq[p.stm];
    const check_squares& lines = current_ply(p).TrgtK;
    const colour them = other(p.stm);
    bitboard behind = 0;
    // The king's own slider attacks stop at the first man each way, so a slider of the right kind
    // found on them is giving check.
    for (const int checker : squares_of((diagonal_sliders(p, them) & lines.brdchkG) |
                                        (straight_sliders(p, them) & lines.brdchkW)))
        behind |= beyond_mask[checker][king];
    return behind;
}

bitboard en_passant_capturers(const position& p) {
    if (!has_flag(p, Pawn2)) return 0;
    bitboard capturers = pawn_attacks[other(p.stm)][en_passant_target(p)] & p.brdP[p.stm];
    const bitboard kings_rank = rank_mask(p.king_sq[p.stm]);
    // Capturer and pushed pawn share a rank, and neither looks pinned while both stand between
    // king and rook. With a king on a5, pawns on b5 and c5 and an enemy rook on h5, b5 takes on c6
    // and the rank is open.
    for (const int from : squares_of(capturers & kings_rank))
        if (en_passant_exposes_king(from, kings_rank, p)) capturers &= clear_mask(from);
    return capturers;
}

bool check_special_legality(move_word move, const position& p) {
    if (kind_of(move) == kind::null) return !in_check(p) && !has_flag(p, NullMv);
    const int king = p.king_sq[p.stm];
    // All the king's lines are tried here, because the capture can also open a file or a diagonal,
    // which en_passant_capturers does not test.
    const bitboard lines = straight_lines[king] | diagonal_lines[king];
    return !en_passant_exposes_king(from_of(move), lines, p);
}

bool validate_stored_move(move_word move, const position& p) {
    if (side_of(move) != p.stm) return false;
    switch (kind_legality(kind_of(move))) {
        case LEGALITY_NULL: return !has_flag(p, NullMv);
        case LEGALITY_CASTLING: return can_castle(castling_of(kind_of(move)), p);
        case LEGALITY_EN_PASSANT:
            // Without Pawn2 there are no capturers, so the target is not looked up.
            return contains(en_passant_capturers(p), from_of(move)) &&
                   to_of(move) == en_passant_target(p);
        default: return can_make_plain_move(move, p);
    }
}

bool check_stored_move(move_word move, const position& p) {
    // The board as it stands is enough here: with no check given, no slider's line runs through
    // the king to the square it enters.
    if (kind_legality(kind_of(move)) == LEGALITY_KING) return !test_square_attacked(to_of(move), p);
    return check_legality(move, p);
}

bool check_stored_evasion(move_word move, const position& p) {
    const ply_entry& ply = current_ply(p);
    switch (kind_legality(kind_of(move))) {
        case LEGALITY_ORDINARY:
            // A pinned man cannot help, since capturing the checker or blocking it would take him
            // off the line he shields.
            return !contains(ply.bindbrd, from_of(move)) && contains(ply.coverbrd, to_of(move));
        case LEGALITY_KING:
            // The second test catches a retreat along the checking line: a king on e4 checked by a
            // rook on e8 may not go to e3, though he himself hides that square from the rook.
            return !test_square_attacked(to_of(move), p) &&
                   !contains(squares_behind_king(p), to_of(move));
        default: return false;
    }
}

}  // namespace morvane
