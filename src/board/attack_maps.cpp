/*
 * Fills the current ply's btbat from the position's bitboards: the attacks of each man, their
 * union by type and one union for the colour. map_side starts with pawns and king, then runs
 * map_pieces for each piece type and gathers the results in atkAll. The flag makes build_btbat
 * return early, while build_btbat_side ignores it, rebuilds its colour and leaves the game phase
 * alone.
 */
#include "board/attack_maps.h"

#include "board/game_phase.h"
#include "board/geometry.h"

namespace morvane {
namespace {

template <colour Us>
void map_pawns(attack_maps& maps, const position& p) {
    constexpr bitboard LEFT_EDGE = file_mask(Us == WHT ? FILE_A : FILE_H);
    constexpr bitboard RIGHT_EDGE = file_mask(Us == WHT ? FILE_H : FILE_A);
    const bitboard pawns = p.brdP[Us];
    maps.movP1[Us] = shifted(pawns, forward(Us)) & ~p.brd;
    // Starting from the single steps that reached the third rank means both squares must be empty:
    // e2-e4 needs e3 free too.
    maps.movP2[Us] = shifted(maps.movP1[Us] & relative_rank_mask(Us, RANK_3), forward(Us)) & ~p.brd;
    // Edge pawns are masked out before the shift, or their captures would wrap to the opposite
    // edge.
    maps.atklP[Us] = shifted(pawns & ~LEFT_EDGE, capture_left(Us));
    maps.atkrP[Us] = shifted(pawns & ~RIGHT_EDGE, capture_right(Us));
    maps.atkP[Us] = maps.atklP[Us] | maps.atkrP[Us];
}

template <colour Us, piece_type Type, scan_order Order>
bitboard map_pieces(attack_maps& maps, const position& p) {
    const auto list = maps_of<Type>(maps, Us);
    const bitboard pieces = men(p, Us, Type);
    const std::size_t count = list.count = count_bits(pieces);
    // Scanning upwards is the quicker, so a list in the other order is filled from its end.
    std::size_t listed = 0;
    bitboard all = 0;
    for (const int square : squares_of(pieces)) {
        // With three men and HIGHEST_FIRST, the upward scan fills indices 2, 1 and 0.
        const std::size_t index = Order == LOWEST_FIRST ? listed : count - 1 - listed;
        all |= list.attacks[index] = attacks_from(p, Us, Type, square);
        list.squares[index] = square;
        ++listed;
    }
    return list.all = all;
}

template <colour Us, scan_order Order>
[[gnu::flatten]] void map_side(attack_maps& maps, const position& p) {
    map_pawns<Us>(maps, p);
    maps.fldK[Us] = p.king_sq[Us];
    maps.atkK[Us] = king_attacks[p.king_sq[Us]];
    bitboard all = maps.atkP[Us] | maps.atkK[Us];
    for_each_piece_type([&]<piece_type Type>() { all |= map_pieces<Us, Type, Order>(maps, p); });
    maps.atkAll[Us] = all;
}

}  // namespace

void build_btbat(position& p) {
    attack_maps& maps = current_ply(p).btbat;
    if (maps.flag) return;
    maps.flag = 1;
    map_side<WHT, HIGHEST_FIRST>(maps, p);
    map_side<BLK, LOWEST_FIRST>(maps, p);
    set_game_phase(p);
}

void build_btbat_side(colour side, position& p) {
    attack_maps& maps = current_ply(p).btbat;
    maps.flag = 1;
    side == WHT ? map_side<WHT, HIGHEST_FIRST>(maps, p) : map_side<BLK, HIGHEST_FIRST>(maps, p);
}

}  // namespace morvane
