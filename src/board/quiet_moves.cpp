// The two generators of quiet moves. They walk over the same moves in the same order, and differ in
// how they judge them: the careful one plays out exchanges, the fast one only reads the maps.

#include <algorithm>

#include "board/castling.h"
#include "board/exchange.h"
#include "board/generators.h"
#include "board/history.h"
#include "board/move_targets.h"
#include "board/ordering_tables.h"

namespace morvane {
namespace {

// Indexed by piece type, pawn to king. A larger weight means larger deductions, and 16 less the
// weight is what light men gain: 10 for a knight, 0 for a queen.
constexpr std::array<int, 6> quiet_weight = {2, 6, 6, 10, 16, 16};
// Used by the fast judge for unattacked destinations: a knight gets (18 - 6) / 2 = 6 on a favoured
// square and -6 / 3 = -2 elsewhere, a rook 2 and -4.
constexpr std::array<int, 6> quiet_reach = {2, 6, 6, 14, 10, 16};

// What a generator thinks of a move: a small value around 0, and one safety mark or none.
struct verdict {
    int value;
    move_word safety;
};

// Added to a verdict's value to give the move's key: short castling gets 32 + 10 = 42, a safe
// check from the fast judge 32 + 64 = 96.
constexpr int KEY_NEUTRAL = 32;
constexpr int SHORT_CASTLING_VALUE = 10, LONG_CASTLING_VALUE = 5;
constexpr int SAFE_CHECK_VALUE = 64, DOUBTFUL_CHECK_VALUE = 32;
constexpr int NO_THREAT = -1;

// The squares where a man of this type can be taken by a clearly cheaper one.
template <colour Us, piece_type Type>
bitboard cheaper_attacks(const attack_maps& maps) {
    constexpr colour Them = other(Us);
    bitboard attacked = maps.atkP[Them];
    // Knights and bishops do not count as cheaper than each other; for them only pawns matter.
    if (Type >= ROOK) attacked |= maps.atkSU[Them] | maps.atkGU[Them];
    if (Type == QUEEN) attacked |= maps.atkWU[Them];
    return attacked;
}

// Whether a slider of `side` that moves along the move's line stands anywhere behind the mover.
bool has_slider_behind(const position& p, colour side, int from, int to) {
    // The mask holds the squares beyond `from` as seen from `to`. Men in between are not looked
    // at, so this alone does not prove that the slider reaches the mover.
    return (beyond_mask[to][from] & sliders_along(p, side, direction_table[to][from])) != 0;
}

// Whether the mover seems to leave one of its own sliders covering the destination.
template <colour Us>
bool is_backed_up(const position& p, int from, int to) {
    const attack_maps& maps = current_ply(p).btbat;
    // With a rook on d1 and the queen going from d3 to d6, the rook attacks d3 from behind and so
    // covers d6 once the queen has left. Different sliders may meet the two tests, so the answer
    // is only likely.
    const bitboard backers =
        maps.atkHU[Us] | (is_diagonal(direction_table[to][from]) ? maps.atkGU[Us] : maps.atkWU[Us]);
    return contains(backers, from) && has_slider_behind(p, Us, from, to);
}

// Pawn pushes.

enum push_situation : std::uint8_t {
    // The enumerators are indices into PUSH_RULES, so both lists must keep the same order.
    TWO_PAWNS_AGAINST_PAWN,
    TWO_PAWNS_AGAINST_NO_PAWN,
    PAWN_AGAINST_PAWN_AND_PIECE,
    PAWN_AGAINST_PAWN,
    PAWN_AGAINST_PIECE,
    PAWN_AGAINST_NOTHING,
    GUARDED_BY_PAWN,
    UNATTACKED,
    PIECE_AGAINST_PIECE,
    PIECE_AGAINST_NOTHING,
};

struct push_rule {
    int plain, favoured;
    move_word safety;
};

// By who attacks the destination and who defends it.
constexpr push_rule PUSH_RULES[] = {
    {-7, -4, MOVE_DOUBTFUL},  // TWO_PAWNS_AGAINST_PAWN
    {-20, -7, MOVE_LOSING},   // TWO_PAWNS_AGAINST_NO_PAWN
    {-3, 3, MOVE_DOUBTFUL},   // PAWN_AGAINST_PAWN_AND_PIECE
    {-4, -3, MOVE_DOUBTFUL},  // PAWN_AGAINST_PAWN
    {-4, -3, MOVE_DOUBTFUL},  // PAWN_AGAINST_PIECE
    {-7, -4, MOVE_LOSING},    // PAWN_AGAINST_NOTHING
    {-3, 15, MOVE_SAFE},      // GUARDED_BY_PAWN
    {-3, 3, MOVE_SAFE},       // UNATTACKED
    {-4, -3, MOVE_DOUBTFUL},  // PIECE_AGAINST_PIECE
    {-7, -4, MOVE_LOSING},    // PIECE_AGAINST_NOTHING
};

template <colour Us>
push_situation situation_of_push(const attack_maps& maps, int from, int to) {
    constexpr colour Them = other(Us);
    const bool by_pawn = contains(maps.atkP[Us], to);
    // Without an enemy attacker the push is safe either way; a guarding pawn only raises the value
    // on a favoured square, from 3 to 15.
    if (!contains(maps.atkAll[Them], to)) return by_pawn ? GUARDED_BY_PAWN : UNATTACKED;

    const bool by_piece = contains(attacks_of_all_but<PAWN>(maps, Us), to);
    // A rook or queen that attacks the pawn's old square counts as support, because from behind on
    // the file it sees through to the new one once the pawn has moved.
    const bool supported = by_piece || contains(maps.atkWU[Us] | maps.atkHU[Us], from);
    // A square in both capture maps is attacked by two pawns, as e4 is by Black's on d5 and f5. It
    // would also pass the single-pawn test below, so this one comes first.
    if (contains(maps.atklP[Them] & maps.atkrP[Them], to))
        return by_pawn ? TWO_PAWNS_AGAINST_PAWN : TWO_PAWNS_AGAINST_NO_PAWN;
    if (contains(maps.atkP[Them], to)) {
        if (by_pawn) return by_piece ? PAWN_AGAINST_PAWN_AND_PIECE : PAWN_AGAINST_PAWN;
        return supported ? PAWN_AGAINST_PIECE : PAWN_AGAINST_NOTHING;
    }
    // Only pieces or the king attack here, and they would be retaken by a pawn, so the push ranks
    // as if nothing attacked it.
    if (by_pawn) return GUARDED_BY_PAWN;
    return supported ? PIECE_AGAINST_PIECE : PIECE_AGAINST_NOTHING;
}

// The careful judge.

// The square of the most valuable piece that the opponent seems about to win.
template <colour Us>
int find_threatened_piece(const position& p) {
    constexpr colour Them = other(Us);
    const attack_maps& maps = current_ply(p).btbat;
    const bitboard hanging = maps.atkAll[Them] & ~maps.atkAll[Us], by_pawn = maps.atkP[Them];
    // The order is the priority: the first group that is not empty decides. A guarded rook
    // attacked by a knight or bishop comes last, since it costs only the difference, while a
    // hanging knight is lost whole. Threats to pawns are not considered.
    for (const bitboard victims : {
             p.brdH[Us] & hanging,
             p.brdH[Us] & cheaper_attacks<Us, QUEEN>(maps),
             p.brdW[Us] & hanging,
             p.brdW[Us] & by_pawn,
             (p.brdS[Us] | p.brdG[Us]) & hanging,
             p.brdS[Us] & by_pawn,
             p.brdG[Us] & by_pawn,
             p.brdW[Us] & cheaper_attacks<Us, ROOK>(maps),
         })
        if (victims) return highest_bit(victims);
    return NO_THREAT;
}

template <colour Us>
struct careful_judge {
    static constexpr colour Them = other(Us);
    static constexpr int EDGE_PUSH_BONUS = 0;
    static constexpr std::array<int, 3> KING_STEP_VALUE = {-20, -9, 5};  // by phase

    const position& p;
    const check_squares& enemy_king;
    const attack_maps& maps = current_ply(p).btbat;
    // Found once for the whole walk. It is initialised from p, which must therefore be declared
    // before it.
    const int threatened = find_threatened_piece<Us>(p);

    // A function from the destinations of the man on `from` to verdicts.
    template <piece_type Type>
    auto for_man(int from, bitboard attacks) const {
        // The function keeps a pointer to the judge, so it must not outlive it.
        return [=, this](int to, bool favoured) {
            verdict result = judge<Type>(from, attacks, to, favoured);
            // For White, a bishop on d3 in front of a pawn on d2, or on e3 in front of one on e2.
            const bool blocks_centre_pawn = contains(relative_board(Us, board_of(D3, E3)), to) &&
                                            contains(p.brdP[Us], to - forward(Us));
            if (Type == BISHOP && blocks_centre_pawn) result.value -= 5;
            return result;
        };
    }

    template <piece_type Type>
    verdict judge(int from, bitboard attacks, int to, bool favoured) const {
        constexpr int KEY = piece_key[Type], RISK = Type <= BISHOP ? 6 : 4;
        constexpr int LIGHTNESS = 16 - quiet_weight[Type];
        const bool no_threat = threatened == NO_THREAT;
        // The price of moving this man while another is threatened. It is halved when a cheaper
        // man attacks the mover, as the move then at least removes that danger.
        const int neglect = KEY - (contains(cheaper_attacks<Us, Type>(maps), from) ? KEY / 2 : 0);

        if (!contains(maps.atkAll[Them], to)) {
            // The threatened piece itself may go, or any man when nothing is threatened: a knight
            // gets 5 on a favoured square and -5 elsewhere. Any other move leaves the threatened
            // piece to its fate and is marked losing.
            if (no_threat || from == threatened)
                return {LIGHTNESS / (favoured ? 2 : -2), MOVE_SAFE};
            return {-neglect, MOVE_LOSING};
        }
        // The mover's own attack on the destination must not pass for a defence, so the map of its
        // whole type is left out.
        if (!contains(attacks_of_all_but<Type>(maps, Us), to) && !is_backed_up<Us>(p, from, to))
            return {-KEY - RISK, MOVE_LOSING};

        // Exchanges are played out only for squares that are both attacked and covered; the
        // cheaper tests above settle the rest. The division rounds towards zero, so a loss of less
        // than a pawn adds nothing to the value but still marks the move as losing. A loss of
        // three pawns gives -12, and the deduction stops at -20.
        const int gain = exchange_gain(compose_move(Us, quiet_kind(Type), from, to), p);
        const int pawns = gain / piece_value[PAWN];
        if (gain < 0)
            return {4 * std::max(pawns, -5) - (no_threat ? 0 : neglect + RISK), MOVE_LOSING};
        // An even or winning exchange with no threat pending carries no safety mark.
        if (no_threat) return {LIGHTNESS / (favoured ? 4 : -2) + pawns, 0};
        if (from == threatened || contains(check_squares_for(enemy_king, Type), to) ||
            (attacks & counter_targets<Type>()))
            return {pawns + 5, MOVE_SAFE};
        return {pawns - neglect - RISK, MOVE_LOSING};
    }

    // A man that attacks one of these may ignore a threat elsewhere.
    template <piece_type Type>
    bitboard counter_targets() const {
        // A guarded queen would only be traded for ours, so it is no counter-threat; for a rook or
        // a lighter man it is worth taking even when guarded.
        if (Type == QUEEN) return p.brdH[Them] & ~maps.atkAll[Them];
        return Type == ROOK ? p.brdH[Them] : straight_sliders(p, Them);
    }
};

// The fast judge.

template <colour Us>
struct fast_judge {
    static constexpr colour Them = other(Us);
    static constexpr int EDGE_PUSH_BONUS = 1;
    static constexpr std::array<int, 3> KING_STEP_VALUE = {-20, -5, 5};

    const position& p;
    const check_squares& enemy_king;
    const attack_maps& maps = current_ply(p).btbat;

    // Works out what depends on the man alone once, so that each destination costs only a few map
    // look-ups. The attacks are not needed here, but the walk passes them to either judge.
    template <piece_type Type>
    auto for_man(int from, bitboard) const {
        constexpr int WEIGHT = quiet_weight[Type];
        // Products rather than conditions: the branches would follow no pattern from move to move.
        const int moved_before = contains(current_ply(p).moved_piece_squares[Us][Type], from);
        const bitboard unsafe =
            (maps.atkAll[Them] & ~maps.atkAll[Us]) | cheaper_attacks<Us, Type>(maps);
        // What the man gains by leaving a square where it may be lost: 4 for a knight, 7 for a
        // rook, 12 for a queen. The judge also takes a value above 0 as the sign that the man is
        // in danger.
        const int urgency = contains(unsafe, from) ? 3 * WEIGHT / 4 : 0;
        const bitboard checks = check_squares_for(enemy_king, Type);

        return [=, this](int to, bool favoured) {
            verdict result = judge<Type>(from, to, urgency, favoured);
            // Holds back a line that keeps moving the same man. It precedes the test for checks,
            // which replaces the value, so a check that does not lose escapes the deduction.
            result.value -= WEIGHT * moved_before;
            if (contains(checks, to) && result.safety != MOVE_LOSING)
                result.value = result.safety == MOVE_SAFE ? SAFE_CHECK_VALUE : DOUBTFUL_CHECK_VALUE;
            return result;
        };
    }

    template <piece_type Type>
    verdict judge(int from, int to, int urgency, bool favoured) const {
        constexpr int WEIGHT = quiet_weight[Type], REACH = quiet_reach[Type];
        const int out_of_favour = -(WEIGHT / 2) * !favoured;

        if (!contains(maps.atkAll[Them], to)) {
            // The enemy's map stops at the mover, so a square behind it looks unattacked. A rook
            // on d4 attacked from d8 is still attacked after going to d2, and the move is
            // therefore only doubtful.
            const bool flees_along_attack = urgency && has_slider_behind(p, Them, from, to);
            return {urgency + (favoured ? (18 - REACH) / 2 : -REACH / 3),
                    flees_along_attack ? MOVE_DOUBTFUL : MOVE_SAFE};
        }
        if (!contains(attacks_of_all_but<Type>(maps, Us), to)) {
            if (is_backed_up<Us>(p, from, to)) return {urgency / 4 + out_of_favour, MOVE_DOUBTFUL};
            return {urgency / 4 - 2 * WEIGHT, MOVE_LOSING};
        }
        // The cheapest attacker is tried first and sets the loss: a rook going to a square
        // attacked by a pawn gets 2 * (2 - 10) = -16, by a knight -8, before any urgency.
        for (const piece_type attacker : {PAWN, KNIGHT, BISHOP, ROOK})
            if (piece_value[attacker] < piece_value[Type] &&
                contains(attacks_of(maps, Them, attacker), to))
                return {urgency / 2 + 2 * (quiet_weight[attacker] - WEIGHT) - favoured,
                        MOVE_LOSING};
        if (ordering_phase(p) == 0) return {urgency + out_of_favour, MOVE_DOUBTFUL};
        return {urgency + (16 - WEIGHT) / 4 - (favoured ? 0 : 5), MOVE_DOUBTFUL};
    }
};

// A bishop should not block the e-pawn, nor leave its diagonal when the fianchetto is prepared.
template <colour Us>
void adapt_bishop_squares(const position& p) {
    const auto pawn_on = [&](int square) {
        return contains(p.brdP[Us], relative_square(Us, square));
    };
    const auto favour = [&](bitboard squares, bool wanted) {
        // This is a reference into the shared table for the current phase, so the change outlasts
        // the node. That is why squares are set as well as cleared: an earlier position may have
        // left them either way.
        bitboard& table = favoured_squares(p, Us, BISHOP);
        table = wanted ? table | relative_board(Us, squares) : table & ~relative_board(Us, squares);
    };
    favour(board_of(E3), !pawn_on(E2));
    // With the pawn on g3 and none on g2 in the opening, the squares on the f1 diagonal lose
    // favour so that the bishop waits for g2.
    favour(board_of(C4, D3, E2), !(pawn_on(G3) && !pawn_on(G2) && ordering_phase(p) == 0));
}

// The walk.

template <colour Us, class Judge>
struct quiet_walk {
    // The members below are initialised from p in the order of declaration, so p stays first.
    position& p;
    const Judge judge;
    move_lists& lists = current_ply(p).lists;
    const attack_maps& maps = current_ply(p).btbat;
    const history_scores& scores = history[Us][history_half(p)];

    void add(int move_kind, int from, int to, verdict judged) {
        // The key never falls below 1: a queen going to an attacked, uncovered square may get -32,
        // and 32 - 32 would leave 0.
        const move_word move = with_key(compose_move(Us, move_kind, from, to) | judged.safety,
                                        std::max(KEY_NEUTRAL + judged.value, 1));
        add_quiet(lists, compose_slot(move, scores[squares_index(move)]));
    }

    void generate_castling(const castling& way, int value) {
        // The king may not cross attacked squares. The kind alone identifies castling, so both
        // squares are given as 0 and both castlings read the same history entry.
        if (castling_is_open(p, Us, way) && !(king_path(Us, way) & maps.atkAll[other(Us)]))
            add(way.move_kind, 0, 0, {value, MOVE_SAFE});
    }

    template <piece_type Type>
    void generate_piece_quiets() {
        const bitboard favoured = favoured_squares(p, Us, Type);
        for_each_man<Type>(maps, Us, [&](int from, bitboard attacks) {
            const auto verdict_on = judge.template for_man<Type>(from, attacks);
            // The attack maps include occupied squares, so all men are removed to leave only quiet
            // moves.
            for (const int to : squares_of(attacks & ~p.brd))
                add(quiet_kind(Type), from, to, verdict_on(to, contains(favoured, to)));
        });
    }

    void generate_pawn_pushes(bitboard targets, int step) {
        constexpr bitboard EDGES = file_mask(FILE_A) | file_mask(FILE_H);
        const bitboard favoured = favoured_squares(p, Us, PAWN);
        // The start square is found by stepping back from the target, so `step` must match the map
        // that the targets came from.
        for (const int to : squares_of<HIGHEST_FIRST>(targets)) {
            const push_rule& rule = PUSH_RULES[situation_of_push<Us>(maps, to - step, to)];
            const int value = (contains(favoured, to) ? rule.favoured : rule.plain) +
                              (contains(EDGES, to) ? Judge::EDGE_PUSH_BONUS : 0);
            add(kind::pawn_push, to - step, to, {value, rule.safety});
        }
    }

    [[gnu::flatten]] void generate() {
        generate_castling(SHORT_CASTLING, SHORT_CASTLING_VALUE);
        generate_castling(LONG_CASTLING, LONG_CASTLING_VALUE);
        for_each_piece_type([this]<piece_type Type>() { this->generate_piece_quiets<Type>(); });
        generate_pawn_pushes(maps.movP2[Us], 2 * forward(Us));
        // Pushes to the last rank are promotions and are left out here.
        generate_pawn_pushes(maps.movP1[Us] & ~relative_rank_mask(Us, RANK_8), forward(Us));
        // King steps are not judged one by one: the targets are already free of attack, and the
        // phase alone sets the value, which rises from -20 in the opening to 5 in the ending.
        const verdict king_step = {Judge::KING_STEP_VALUE[ordering_phase(p)], MOVE_SAFE};
        for (const int to : squares_of(unattacked_king_targets<Us>(maps) & ~p.brd))
            add(kind::king, p.king_sq[Us], to, king_step);
    }
};

template <template <colour> class Judge>
void walk_quiet_moves(const check_squares& enemy_king, position& p) {
    // The side to move is turned into a template argument here, once, so that the walk itself need
    // not test it.
    p.stm == WHT ? quiet_walk<WHT, Judge<WHT>>{p, {p, enemy_king}}.generate()
                 : quiet_walk<BLK, Judge<BLK>>{p, {p, enemy_king}}.generate();
}

}  // namespace

void generate_quiet_moves(position& p) {
    // Drops the bishop squares that generate_mid_quiets adapted, so the careful judgement does not
    // depend on what was searched before.
    restore_ordering_tables();
    check_squares enemy_king{};
    fill_enemy_king_squares(enemy_king, p);
    walk_quiet_moves<careful_judge>(enemy_king, p);
    sort_moves(quiet_moves(current_ply(p).lists));
}

// The caller supplies the enemy king's check squares and must have built the attack maps of the
// current ply. The moves are left in the order of the walk, unsorted.
void generate_mid_quiets(const check_squares& enemy_king, position& p) {
    if (!has_flag(p, Ending))
        p.stm == WHT ? adapt_bishop_squares<WHT>(p) : adapt_bishop_squares<BLK>(p);
    walk_quiet_moves<fast_judge>(enemy_king, p);
}

}  // namespace morvane
