// The generator of answers to a check, shared by all the searches. Its moves alone are legal as
// they stand: it keeps pinned men in place and the king off attacked squares.

#include <algorithm>

#include "board/exchange.h"
#include "board/generators.h"
#include "board/move_targets.h"

namespace morvane {
namespace {

// The key says how many pawns the move wins or loses in the exchange; a king's move gets neither.
void add_evasion(move_word move, position& p) {
    // Whole pawns only: with a pawn worth 100, a gain of 250 counts as 2. The clamp below keeps
    // the key within 63 of KEY_EVEN.
    const int pawns = piece_of(move) == KING ? 0 : exchange_gain(move, p) / piece_value[PAWN];
    add_tactical(current_ply(p).lists,
                 with_key(move | MOVE_SAFE, KEY_EVEN + std::clamp(pawns, -63, 63)));
}

// An occupied target is taken to hold an enemy, so callers must leave out squares with men of
// their own side.
template <colour Us>
void add_step(piece_type type, int from, int to, position& p) {
    add_evasion(contains(p.brd, to)
                    ? tactical_move(Us, capture_kind(type, type_on(p, other(Us), to)), from, to)
                    : compose_move(Us, quiet_kind(type), from, to),
                p);
}

template <colour Us>
void add_pawn_evasions(promotion_choice promotions, position& p) {
    const ply_entry& ply = current_ply(p);
    const auto add_pawn_move = [&](int from, int to) {
        // A pinned man cannot answer a check: leaving its line would expose the king a second
        // time.
        if (contains(ply.bindbrd, from)) return;
        if (relative_rank(Us, to) != RANK_8) return add_step<Us>(PAWN, from, to, p);
        for (const piece_type type : {QUEEN, ROOK, BISHOP, KNIGHT})
            if (type == QUEEN || promotions == ALL_PROMOTIONS)
                add_evasion(promotion_move<Us>(p, type, from, to), p);
    };
    for (const int to : squares_of(ply.btbat.movP1[Us] & ply.coverbrd))
        add_pawn_move(to - forward(Us), to);
    for (const int to : squares_of(ply.btbat.movP2[Us] & ply.coverbrd))
        add_pawn_move(to - 2 * forward(Us), to);
    for_each_pawn_capture<Us>(ply.btbat, ply.coverbrd & p.brdBC[other(Us)], add_pawn_move);

    // En passant lands beside the checker and not on it, so coverbrd does not reveal it. It can
    // remove the checker only if that is the man that just moved.
    if (checker_square(ply.incheck) != to_of(prevmv(p))) return;
    for (const int from : squares_of(en_passant_capturers(p))) {
        const move_word move = tactical_move(Us, kind::ep, from, en_passant_target(p));
        // En passant empties two squares at once, which can open a line to the king that the pins
        // do not show.
        if (check_legality(move, p)) add_evasion(move, p);
    }
}

template <colour Us>
void add_evasions(promotion_choice promotions, position& p) {
    const ply_entry& ply = current_ply(p);
    // The king itself shields the squares behind it from a checking slider, so the maps miss them.
    // With a rook on e8 and the king on e4, e3 is barred here.
    const bitboard barred = p.brdBC[Us] | squares_behind_king(p);
    for (const int to : squares_of(unattacked_king_targets<Us>(ply.btbat) & ~barred))
        add_step<Us>(KING, p.king_sq[Us], to, p);
    // One move cannot block or capture two checkers, so only the king's steps above remain.
    if (is_double_check(ply.incheck)) return;

    for_each_piece_type([&]<piece_type Type>() {
        if (!(attacks_of(ply.btbat, Us, Type) & ply.coverbrd)) return;
        for_each_man<Type>(ply.btbat, Us, [&](int from, bitboard attacks) {
            if (contains(ply.bindbrd, from)) return;
            for (const int to : squares_of(attacks & ply.coverbrd)) add_step<Us>(Type, from, to, p);
        });
    });
    add_pawn_evasions<Us>(promotions, p);
}

}  // namespace

// Sorting the tactical list is enough, because add_evasion puts every answer there, quiet moves
// included.
void generate_evasions(position& p, promotion_choice promotions) {
    p.stm == WHT ? add_evasions<WHT>(promotions, p) : add_evasions<BLK>(promotions, p);
    sort_moves_by_score(tactical_moves(current_ply(p).lists));
}

}  // namespace morvane
