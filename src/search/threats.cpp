/*
 * Works out what the opponent threatens in the current position and what a candidate move would
 * threaten or defend. analyse_threats stores its findings in the picker of the current ply, and
 * move_defends_threatened later reads the threatened square from there. move_threat_class relies
 * instead on a cache of attacked enemies, filled on first use at each ply. Both kinds of result
 * are built on the attack maps of the current ply, which must be ready beforehand.
 */
#include "search/threats.h"

#include <algorithm>

#include "board/attack_maps.h"
#include "board/exchange.h"
#include "board/legality.h"
#include "eval/pawn_masks.h"

namespace morvane {
namespace {

constexpr int NO_THREAT_PIECE = 7;

// What the man loses where it stands: as if it had just jumped there from a square that uncovers
// nothing.
int exchange_loss(piece_type type, int square, const position& p) {
    const bitboard origins = knight_attacks[square] & ~p.brd;
    const int from = origins ? highest_bit(origins) : A8;
    // The gain is the mover's, so its negative is the loss: a gain of -300 means that 300 is lost.
    return -exchange_gain(compose_move(p.stm, quiet_kind(type), from, square), p);
}

void find_greatest_threat(picker_state& picker, const position& p) {
    bitboard attacked = p.brdBC[p.stm] & current_ply(p).btbat.atkAll[other(p.stm)];
    // Attacked pawns are looked at only when the parent is a principal node.
    if (parent_ply(p).lists.picker.node_type != NODE_PRINCIPAL) attacked &= ~p.brdP[p.stm];

    for (const int square : squares_of<HIGHEST_FIRST>(attacked)) {
        // The cap prices a king as a queen.
        const piece_type type = std::min(type_on(p, p.stm, square), QUEEN);
        const int loss = exchange_loss(type, square, p);
        if (loss > 0) picker.en_prise |= set_mask(square);
        // A losing pawn is noted in en_prise but never becomes the main threat. Between equal
        // losses the man found first, on the higher square, stays.
        if (type == PAWN || loss <= picker.threat_value) continue;
        picker.threat_value = loss;
        picker.threat_square = square;
        picker.threat_piece = type;
    }
}

void find_threat_attackers(picker_state& picker, const position& p) {
    const colour them = other(p.stm);
    check_squares lines{};
    fill_check_squares(picker.threat_square, lines, p.stm, p);
    picker.threat_attackers = attackers_in(lines, them, p);

    // Knights and bishops are one class here. The attacker's square ends as that of the dearest.
    const std::pair<piece_type, bitboard> classes[] = {{PAWN, p.brdP[them]},
                                                       {BISHOP, p.brdS[them] | p.brdG[them]},
                                                       {ROOK, p.brdW[them]},
                                                       {QUEEN, p.brdH[them]}};
    // KING remains if no other class attacks. With a pawn and a rook attacking, the cheapest ends
    // as PAWN, while threat_attacker_sq is the rook's.
    picker.cheapest_attacker = KING;
    for (const auto& [type, board] : classes) {
        if (!(picker.threat_attackers & board)) continue;
        picker.cheapest_attacker = std::min<int>(picker.cheapest_attacker, type);
        picker.threat_attacker_sq = highest_bit(picker.threat_attackers & board);
    }
    // The segments of all attackers are joined, so with several attackers a square in the set may
    // block only one of them.
    for (const int attacker : squares_of(picker.threat_attackers))
        picker.threat_block_squares |= segment_mask[attacker][picker.threat_square];
}

// Knights, and anything else that is neither queen, rook nor pawn, count as BISHOP. PAWN also
// covers the case where nothing is attacked.
int dearest_attacked_class(const position& p) {
    const colour them = other(p.stm);
    const bitboard attacked = current_ply(p).btbat.atkAll[p.stm] & p.brdBC[them] & ~p.brdP[them];
    return attacked & p.brdH[them]   ? QUEEN
           : attacked & p.brdW[them] ? ROOK
           : attacked                ? BISHOP
                                     : PAWN;
}

const attack_cache& fill_attack_cache(position& p) {
    attack_cache& cache = current_ply(p).enemy_attack_cache;
    if (cache.flag) return cache;
    const attack_maps& maps = current_ply(p).btbat;
    const bitboard enemies = p.brdBC[other(p.stm)];
    cache = {1, ~maps.atkAll[other(p.stm)], enemies & ~maps.atkAll[p.stm], 0, 0, 0};
    const auto count_attacker = [&](int, bitboard attacks) {
        // The highest count is updated first. In the opposite order a single attack would run
        // through all three sets at once.
        cache.enemies_attacked3 |= cache.enemies_attacked2 & attacks;
        cache.enemies_attacked2 |= cache.enemies_attacked & attacks;
        cache.enemies_attacked |= enemies & attacks;
    };
    // Each pawn map goes in as one attacker, since a square can be hit by at most one pawn from
    // each side. Two pawns on the same target are thus counted as two.
    for (const bitboard attacks : {maps.atklP[p.stm], maps.atkrP[p.stm], maps.atkK[p.stm]})
        count_attacker(0, attacks);
    for_each_piece_type(
        [&]<piece_type Type>() { for_each_man<Type>(maps, p.stm, count_attacker); });
    return cache;
}

threat_class pawn_threat_class(int to, const position& p) {
    const colour them = other(p.stm);
    const bool passed = !(passed_mask(p.stm, to) & p.brdP[them]);
    const bool hits = pawn_attacks[p.stm][to] & p.brdBC[them] & ~p.brdP[them];
    const int rank = relative_rank(p.stm, to);
    // On relative rank 4 the pawn must be passed and also hit a man, unless Ending is set, when
    // either is enough.
    const bool counts = rank == RANK_4 ? has_flag(p, Ending) || (passed && hits) : rank < RANK_4;
    return (passed || hits) && counts ? THREATENS_WITH_PAWN : THREATENS_NOTHING;
}

}  // namespace

void analyse_threats(position& p) {
    picker_state& picker = current_ply(p).lists.picker;
    // The analysis is done once for a ply entry, until threats_done is cleared.
    if (picker.threats_done) return;
    picker.threats_done = 1;
    picker.threat_piece = NO_THREAT_PIECE;
    picker.threat_square = picker.threat_attacker_sq = NO_THREAT_SQUARE;
    picker.threat_value = 0;
    picker.threat_attackers = picker.threat_block_squares = picker.en_prise = 0;

    find_greatest_threat(picker, p);
    // The attackers are looked up from threat_square, which is set only when there is a loss.
    // cheapest_attacker is written there too, so it has a meaning only with a threat_value above
    // 0.
    if (picker.threat_value > 0) find_threat_attackers(picker, p);
    picker.attacked_enemy_class = dearest_attacked_class(p);
}

threat_class move_threat_class(move_word move, position& p) {
    const attack_cache& cache = fill_attack_cache(p);
    const piece_type mover = piece_of(move);
    bitboard targets = attacks_from(p, p.stm, mover, to_of(move)) & p.brdBC[other(p.stm)];
    // Men that the piece attacked before moving are no new threat. Pawns and knights need no such
    // test, as they cannot attack the same square from both ends of a move.
    if (targets && mover > KNIGHT) targets &= ~attacks_from(p, p.stm, mover, from_of(move));

    // Loose men are tested first, so a move that hits one of them and also a man already attacked
    // is rated by the loose one.
    if (const bitboard loose = targets & cache.safe_squares)
        return several(loose) ? THREATENS_LOOSE_MEN : THREATENS_LOOSE_MAN;
    if (targets & cache.enemies_attacked) return THREATENS_AGAIN;
    return mover == PAWN ? pawn_threat_class(to_of(move), p) : THREATENS_NOTHING;
}

// Needs analyse_threats to have found a threat at this ply, since threat_square is used as a table
// index.
bool move_defends_threatened(move_word move, const position& p) {
    const int threatened = current_ply(p).lists.picker.threat_square;
    const int from = from_of(move), to = to_of(move);
    const piece_type mover = piece_of(move);
    const auto in_line = [&](int square) { return !reach_table[mover][square][threatened][p.stm]; };
    const auto defends = [&](int square) {
        return contains(attacks_from(p, p.stm, mover, square), threatened);
    };
    if (!in_line(to)) return false;
    // Moving along the line that already leads to the threatened man adds no defence: a rook going
    // from a1 to a3 does not newly defend a6.
    if (in_line(from) && direction_table[threatened][to] == direction_table[threatened][from])
        return false;
    // A bishop or rook that defended the man already gains nothing by defending it from elsewhere.
    // Other pieces are not asked about their old square.
    return defends(to) && !((mover == BISHOP || mover == ROOK) && defends(from));
}

}  // namespace morvane
