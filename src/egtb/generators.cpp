/*
 * Lists the moves of the side to move in three sets: captures with promotions, quiet moves, and
 * evasions of a check. The public functions pick the colour, and the code below them intersects
 * the ply's attack maps with masks of target squares. Captures and quiet moves are divided by what
 * stands on the target and, for pawns, by the last rank, so that no move turns up in both.
 * Evasions keep to the squares that answer the check, and add_evasion decides for each whether it
 * is a promotion, a quiet move or a capture. Each move ends in add_move, which attaches its key.
 */
#include "egtb/generators.h"

#include <algorithm>

#include "board/move_targets.h"

namespace morvane {
namespace {

// Ordinary captures reach at most 18, for an undefended queen, so a capture that promotes stands
// above them at 20. En passant has the key of a pawn that takes a defended pawn: 2 * 2 - 2 = 2.
constexpr std::array<int, 6> capture_order_value = {2, 3, 3, 5, 9, 9};
constexpr int KEY_EN_PASSANT = 2, KEY_PROMOTION = 15, KEY_CAPTURE_PROMOTION = 20, KEY_QUIET = 32;

template <colour Us>
constexpr bitboard LAST_RANK = relative_rank_mask(Us, RANK_8);

void add_move(move_word move, int key, position& p) {
    add_quiet(current_ply(p).lists, with_key(move, key));
}

template <colour Us>
void add_quiet_move(piece_type mover, int from, int to, position& p) {
    add_move(compose_move(Us, quiet_kind(mover), from, to), KEY_QUIET, p);
}

template <colour Us>
void add_en_passant(bitboard capturers, int key, position& p) {
    for (const int from : squares_of(capturers))
        add_move(tactical_move(Us, kind::ep, from, en_passant_target(p)), key, p);
}

// Captures.

template <colour Us>
void add_capture(piece_type mover, int from, int to, int min_class, move_word marks, position& p) {
    const piece_type victim = type_on(p, other(Us), to);
    // Types rise in value from pawn to queen, so a minimum of ROOK leaves rooks and queens, and
    // NO_VICTIM_CLASS leaves nothing.
    if (victim < min_class) return;
    const bool defended = contains(current_ply(p).btbat.atkAll[other(Us)], to);
    // The attacker's value counts only if it can be retaken. A rook taking a defended knight gets
    // 6 - 5 = 1; a queen taking a defended pawn would get 4 - 9 = -5, which is raised to 0 below.
    const int key = 2 * capture_order_value[victim] - (defended ? capture_order_value[mover] : 0);
    add_move(tactical_move(Us, capture_kind(mover, victim), from, to) | marks, std::max(key, 0), p);
}

template <colour Us>
void gen_egtb_pawn_captures(int min_class, position& p) {
    const attack_maps& maps = current_ply(p).btbat;
    // Captures on the last rank are kept out here because they must become promotions; the loop
    // further down adds them, whatever the minimum class.
    const bitboard enemies = p.brdBC[other(Us)], victims = enemies & ~LAST_RANK<Us>;

    // The one scan that differs between the colours; it settles the order of equal keys.
    constexpr scan_order LEFT_ORDER = Us == WHT ? HIGHEST_FIRST : LOWEST_FIRST;
    // The map holds targets, and each has just one origin in a given direction. A victim that can
    // be taken from both sides is found once in either loop.
    for (const int to : squares_of<LEFT_ORDER>(maps.atklP[Us] & victims))
        add_capture<Us>(PAWN, to - capture_left(Us), to, min_class, 0, p);
    for (const int to : squares_of(maps.atkrP[Us] & victims))
        add_capture<Us>(PAWN, to - capture_right(Us), to, min_class, 0, p);

    for_each_pawn_capture<Us>(maps, enemies & LAST_RANK<Us>, [&](int from, int to) {
        add_move(promotion_move<Us>(p, QUEEN, from, to), KEY_CAPTURE_PROMOTION, p);
    });
    add_en_passant<Us>(en_passant_capturers(p), KEY_EN_PASSANT, p);
}

template <colour Us>
void gen_egtb_promotions(position& p) {
    for (const int to : squares_of(current_ply(p).btbat.movP1[Us] & LAST_RANK<Us>))
        add_move(promotion_move<Us>(p, QUEEN, to - forward(Us), to), KEY_PROMOTION, p);
}

template <colour Us>
void gen_egtb_king_captures(position& p) {
    const bitboard targets = unattacked_king_targets<Us>(current_ply(p).btbat);
    // PAWN as the minimum lets every victim pass, so the filter's class does not bind the king.
    for (const int to : squares_of(targets & p.brdBC[other(Us)]))
        add_capture<Us>(KING, p.king_sq[Us], to, PAWN, 0, p);
}

template <colour Us, piece_type Type>
void gen_egtb_piece_captures(const egtb_capture_filter& filter, position& p) {
    // A victim has to pass twice: its square must be among the targets of the capturing type, and
    // its own type must reach min_class in add_capture.
    const bitboard victims = p.brdBC[other(Us)] & filter.targets[Type];
    for_each_man<Type>(current_ply(p).btbat, Us, [&](int from, bitboard attacks) {
        for (const int to : squares_of(attacks & victims))
            add_capture<Us>(Type, from, to, filter.min_class,
                            contains(filter.doubtful, to) ? MOVE_DOUBTFUL : 0, p);
    });
}

template <colour Us>
void add_captures(const egtb_capture_filter& filter, position& p) {
    gen_egtb_pawn_captures<Us>(filter.min_class, p);
    gen_egtb_promotions<Us>(p);
    gen_egtb_king_captures<Us>(p);
    for_each_piece_type([&]<piece_type Type>() { gen_egtb_piece_captures<Us, Type>(filter, p); });
}

// Quiet moves.

template <colour Us, piece_type Type>
void gen_egtb_piece_quiets(position& p) {
    for_each_man<Type>(current_ply(p).btbat, Us, [&](int from, bitboard attacks) {
        for (const int to : squares_of(attacks & ~p.brd)) add_quiet_move<Us>(Type, from, to, p);
    });
}

template <colour Us>
void gen_egtb_pawn_pushes(bitboard targets, int steps, position& p) {
    for (const int to : squares_of<HIGHEST_FIRST>(targets))
        add_quiet_move<Us>(PAWN, to - steps * forward(Us), to, p);
}

template <colour Us>
void gen_egtb_king_quiets(position& p) {
    for (const int to : squares_of(unattacked_king_targets<Us>(current_ply(p).btbat) & ~p.brd))
        add_quiet_move<Us>(KING, p.king_sq[Us], to, p);
}

template <colour Us>
void add_quiets(position& p) {
    const attack_maps& maps = current_ply(p).btbat;
    for_each_piece_type([&]<piece_type Type>() { gen_egtb_piece_quiets<Us, Type>(p); });
    gen_egtb_pawn_pushes<Us>(maps.movP2[Us], 2, p);
    // Steps to the last rank are left out, since gen_egtb_promotions has them.
    gen_egtb_pawn_pushes<Us>(maps.movP1[Us] & ~LAST_RANK<Us>, 1, p);
    gen_egtb_king_quiets<Us>(p);
}

// Evasions. They are tried as they come, so captures and promotions get no key.

template <colour Us>
void add_evasion(piece_type mover, int from, int to, position& p) {
    // A man pinned to its king cannot answer a check from another piece, so it is dropped here,
    // before any kind of move is built.
    if (contains(current_ply(p).bindbrd, from)) return;
    // This comes first because a pawn reaches the last rank both by a push and by a capture. The
    // last line needs a man on the target, so empty squares must be dealt with before it.
    if (mover == PAWN && contains(LAST_RANK<Us>, to))
        return add_move(promotion_move<Us>(p, QUEEN, from, to), 0, p);
    if (!contains(p.brd, to)) return add_quiet_move<Us>(mover, from, to, p);
    add_move(tactical_move(Us, capture_kind(mover, type_on(p, other(Us), to)), from, to), 0, p);
}

template <colour Us>
void add_king_evasions(position& p) {
    // Own men must be masked out, as add_evasion would take any occupied target for a capture. The
    // squares behind the king are barred because a king that retreats along the line of a checking
    // slider stays in check.
    const bitboard barred = p.brdBC[Us] | squares_behind_king(p);
    for (const int to : squares_of(unattacked_king_targets<Us>(current_ply(p).btbat) & ~barred))
        add_evasion<Us>(KING, p.king_sq[Us], to, p);
}

template <colour Us>
void add_pawn_evasions(position& p) {
    const ply_entry& ply = current_ply(p);
    for (const int to : squares_of(ply.btbat.movP1[Us] & ply.coverbrd))
        add_evasion<Us>(PAWN, to - forward(Us), to, p);
    for (const int to : squares_of(ply.btbat.movP2[Us] & ply.coverbrd))
        add_evasion<Us>(PAWN, to - 2 * forward(Us), to, p);
    for_each_pawn_capture<Us>(ply.btbat, ply.coverbrd & p.brdBC[other(Us)],
                              [&](int from, int to) { add_evasion<Us>(PAWN, from, to, p); });
    // The pawn taken en passant does not stand on the target square, so coverbrd cannot tell
    // whether the capture helps. It does when the checker is the man that has just moved.
    if (checker_square(ply.incheck) == to_of(prevmv(p)))
        add_en_passant<Us>(en_passant_capturers(p) & ~ply.bindbrd, 0, p);
}

template <colour Us>
void add_evasions(position& p) {
    const ply_entry& ply = current_ply(p);
    // No single capture or block answers two checks, so only the king may move.
    if (is_double_check(ply.incheck)) return add_king_evasions<Us>(p);

    // As evasions are tried in the order of generation, rearranging these calls changes the course
    // of the search.
    for_each_piece_type([&]<piece_type Type>() {
        for_each_man<Type>(ply.btbat, Us, [&](int from, bitboard attacks) {
            for (const int to : squares_of(attacks & ply.coverbrd))
                add_evasion<Us>(Type, from, to, p);
        });
    });
    add_king_evasions<Us>(p);
    add_pawn_evasions<Us>(p);
}

}  // namespace

// The colour is settled once here; below, directions and the last rank are fixed for each
// instantiation.
void gen_egtb_captures(const egtb_capture_filter& filter, position& p) {
    p.stm == WHT ? add_captures<WHT>(filter, p) : add_captures<BLK>(filter, p);
}

void gen_egtb_quiets(position& p) { p.stm == WHT ? add_quiets<WHT>(p) : add_quiets<BLK>(p); }

void gen_egtb_evasions(position& p) { p.stm == WHT ? add_evasions<WHT>(p) : add_evasions<BLK>(p); }

}  // namespace morvane
