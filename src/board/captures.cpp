// The capture generators of the full searches and of the quiescence search. Their lists are sorted
// on the whole move word before use, so the order of generation does not matter.

#include "board/exchange.h"
#include "board/generators.h"
#include "board/move_targets.h"

namespace morvane {
namespace {

constexpr int KEY_WINNING = 128;
constexpr int KEY_RECAPTURE = 2;
constexpr int KEY_EN_PASSANT = 130;
// A promotion ranks with the winning capture of a queen, and a capturing one adds its victim's key
// on top.
constexpr int KEY_PROMOTION = KEY_WINNING + piece_key[QUEEN];

constexpr int QSCE_KEY_PAWN_CAPTURE = 4, QSCE_KEY_PIECE_CAPTURE = 5, QSCE_KEY_EN_PASSANT = 0;
constexpr int QSCE_KEY_PROMOTION = 9, QSCE_KEY_CAPTURE_PROMOTION = 10;
constexpr int QSCE_KEY_CHECK = 32;
constexpr int MOST_QSCE_CHECKS = 2;

// Compares values only. A result of 0 means that the attacker is worth more than its victim, so
// the caller still has to find out whether the capture loses. A king counts as winning whatever it
// takes.
constexpr int capture_key_base(piece_type attacker, piece_type victim) {
    if (attacker == KING || piece_value[victim] > piece_value[attacker]) return KEY_WINNING;
    return piece_value[victim] == piece_value[attacker] ? KEY_EVEN : 0;
}

void add_good(move_lists& lists, move_word move, int key) {
    add_tactical(lists, with_key(move | MOVE_SAFE, key));
}

void add_bad(move_lists& lists, move_word move, int key) {
    add_losing(lists, with_key(move | MOVE_LOSING, key));
}

// Walks over every capture and promotion, and leaves it to `Keys` to key and list each.
template <colour Us, class Keys>
void walk_captures(const position& p, Keys keys) {
    // Captures that land here are promotions, so the ordinary pawn captures leave this rank out
    // and the promotion branch takes it up.
    constexpr bitboard LAST_RANK = relative_rank_mask(Us, RANK_8);
    // The from squares are read out of these maps, so they must have been built for this ply
    // before any capture generator runs.
    const attack_maps& maps = current_ply(p).btbat;
    const bitboard enemies = p.brdBC[other(Us)];
    const auto capture = [&]<piece_type Type>(int from, int to) {
        const piece_type victim = type_on(p, other(Us), to);
        keys.template capture<Type>(tactical_move(Us, capture_kind(Type, victim), from, to),
                                    victim);
    };

    for_each_pawn_capture<Us>(maps, enemies & ~LAST_RANK, [&](int from, int to) {
        capture.template operator()<PAWN>(from, to);
    });
    // Without a pawn on its seventh rank there is nothing to promote, and both promotion loops are
    // skipped.
    if (p.brdP[Us] & relative_rank_mask(Us, RANK_7)) {
        for_each_pawn_capture<Us>(maps, enemies & LAST_RANK,
                                  [&](int from, int to) { keys.promotion(from, to); });
        // movP1 holds only destinations, so the pawn's square is found by going one step back.
        for (const int to : squares_of(maps.movP1[Us] & LAST_RANK))
            keys.promotion(to - forward(Us), to);
    }
    if (has_flag(p, Pawn2))
        for (const int from : squares_of(en_passant_capturers(p)))
            keys.en_passant(tactical_move(Us, kind::ep, from, en_passant_target(p)));

    for_each_piece_type([&]<piece_type Type>() {
        if (!(attacks_of(maps, Us, Type) & enemies)) return;
        for_each_man<Type>(maps, Us, [&](int from, bitboard attacks) {
            for (const int to : squares_of(attacks & enemies))
                capture.template operator()<Type>(from, to);
        });
    });
    // The king is offered only targets that the enemy does not attack, which is why the key sets
    // below need no exchange for its captures.
    for (const int to : squares_of(unattacked_king_targets<Us>(maps) & enemies))
        capture.template operator()<KING>(p.king_sq[Us], to);
}

// Reads the maps of the position before the capture, so the move must not have been made yet.
// atkAll also covers squares held by that side's own men, which is what makes a protected man show
// up here.
template <colour Us>
bool is_defended(const position& p, move_word capture) {
    return contains(current_ply(p).btbat.atkAll[other(Us)], to_of(capture));
}

// The keys of the top and mid searches: winning captures, then even trades, then the rest.
template <colour Us>
struct search_keys {
    const position& p;
    move_lists& lists;
    promotion_choice promotions;
    int margin;

    template <piece_type Type>
    void capture(move_word move, piece_type victim) const {
        const int base = capture_key_base(Type, victim);
        // Taking back on the square of the previous move gets 2 extra, enough to put a recapture
        // ahead of an otherwise equal trade.
        const int recapture = to_of(move) == to_of(prevmv(p)) ? KEY_RECAPTURE : 0;
        if constexpr (Type == PAWN)
            add_good(lists, move, base + (victim == PAWN ? recapture : piece_key[victim]));
        else if constexpr (Type == KING)
            add_good(lists, move, base);
        else
            generate_piece_captures_see(move, Type, victim, base,
                                        base == KEY_WINNING ? 0 : recapture);
    }

    // Handles knights, bishops, rooks and queens in falling order of certainty. An undefended
    // victim is winning whatever the values, a defended one of equal or higher value is keyed by
    // victim less attacker, and only a dearer attacker needs the costly exchange. With a margin of
    // 100, a loss of 80 stays among the good captures and one of 120 goes to the losing list.
    void generate_piece_captures_see(move_word move, piece_type attacker, piece_type victim,
                                     int base, int bonus) const {
        if (!is_defended<Us>(p, move))
            add_good(lists, move, KEY_WINNING + bonus + piece_key[victim]);
        else if (base != 0)
            add_good(lists, move, base + bonus + piece_key[victim] - piece_key[attacker]);
        else if (exchange_gain(move, p) >= -margin)
            add_good(lists, move, bonus);
        else
            add_bad(lists, move, bonus);
    }

    // Serves pushes and captures alike, and tells them apart by whether the target is occupied.
    // type_on is asked only once that is known. Queen and knight promotions go to the tactical
    // list, rook and bishop ones to the losing list, where those by a push sort first.
    void promotion(int from, int to) const {
        const auto to_a = [&](piece_type type) { return promotion_move<Us>(p, type, from, to); };
        const bool captures = contains(p.brd, to);
        add_good(lists, to_a(QUEEN),
                 KEY_PROMOTION + (captures ? piece_key[type_on(p, other(Us), to)] : 0));
        if (promotions == QUEENS_ONLY) return;
        add_good(lists, to_a(KNIGHT), captures ? 0 : KEY_PROMOTION);
        for (const piece_type type : {ROOK, BISHOP})
            add_bad(lists, to_a(type), captures ? 0 : piece_key[QUEEN]);
    }

    // The key 130 puts en passant just ahead of a king's capture, which has the bare 128.
    void en_passant(move_word move) const { add_good(lists, move, KEY_EN_PASSANT); }
};

// The keys of the quiescence search: the most valuable victim, the least valuable attacker.
template <colour Us>
struct quiescence_keys {
    const position& p;
    move_lists& lists;

    template <piece_type Type>
    void capture(move_word move, piece_type victim) const {
        if constexpr (Type == PAWN)
            add_free_capture(move, victim, QSCE_KEY_PAWN_CAPTURE);
        else
            generate_piece_captures(move, Type, victim);
    }

    // Compares piece types, not values, so it relies on their order in the enumeration. A bishop
    // that takes a defended knight is therefore doubtful. An even trade gets 5, a bigger victim
    // more, and a doubtful capture 5 less its attacker, so the cheaper attacker comes first.
    void generate_piece_captures(move_word move, piece_type attacker, piece_type victim) const {
        if (victim >= attacker)
            add_good(lists, move, QSCE_KEY_PIECE_CAPTURE + victim - attacker);
        else if (is_defended<Us>(p, move))
            add_good(lists, move | MOVE_DOUBTFUL, QSCE_KEY_PIECE_CAPTURE - attacker);
        else
            add_free_capture(move, victim, QSCE_KEY_PIECE_CAPTURE + victim);
    }

    // Reached by pawn captures, defended or not, and by captures of undefended lesser men. A pawn
    // as victim does not raise the flag.
    void add_free_capture(move_word move, piece_type victim, int key) const {
        if (victim != PAWN) lists.picker.good_capture_seen = 1;
        add_good(lists, move, key);
    }

    void promotion(int from, int to) const {
        add_good(lists, promotion_move<Us>(p, QUEEN, from, to),
                 contains(p.brd, to) ? QSCE_KEY_CAPTURE_PROMOTION : QSCE_KEY_PROMOTION);
    }

    void en_passant(move_word move) const { add_good(lists, move, QSCE_KEY_EN_PASSANT); }
};

// Lists quiet moves to squares from which this type would check the enemy king, as long as the
// exchange does not lose. `room` is shared with the calls for the other types and counts down
// across them.
template <colour Us, piece_type Type>
void add_quiet_checks(const check_squares& enemy_king, int& room, position& p) {
    constexpr scan_order ORDER = Us == WHT ? LOWEST_FIRST : HIGHEST_FIRST;
    ply_entry& ply = current_ply(p);
    const bitboard targets = check_squares_for(enemy_king, Type) & ~p.brd;
    if (!(attacks_of(ply.btbat, Us, Type) & targets)) return;
    for_each_man<Type>(ply.btbat, Us, [&](int from, bitboard attacks) {
        for (const int to : squares_of<ORDER>(attacks & targets)) {
            const move_word move = compose_move(Us, quiet_kind(Type), from, to);
            // Testing the room first saves the exchange once the quota is used up.
            if (room == 0 || exchange_gain(move, p) < 0) continue;
            add_good(ply.lists, move | MOVE_GIVES_CHECK, QSCE_KEY_CHECK);
            --room;
        }
    });
}

template <colour Us>
void add_quiet_checks(const check_squares& enemy_king, position& p) {
    // The order of the calls below decides who gets the two places: if the queen has two sound
    // checks, no knight, bishop or rook check is listed.
    int room = MOST_QSCE_CHECKS;
    add_quiet_checks<Us, QUEEN>(enemy_king, room, p);
    add_quiet_checks<Us, KNIGHT>(enemy_king, room, p);
    add_quiet_checks<Us, BISHOP>(enemy_king, room, p);
    add_quiet_checks<Us, ROOK>(enemy_king, room, p);
}

}  // namespace

void generate_captures(promotion_choice promotions, int margin, position& p) {
    move_lists& lists = current_ply(p).lists;
    p.stm == WHT ? walk_captures<WHT>(p, search_keys<WHT>{p, lists, promotions, margin})
                 : walk_captures<BLK>(p, search_keys<BLK>{p, lists, promotions, margin});
    // The walk lists moves by piece and square, so both lists are put in key order here. The
    // quiescence generators below leave their sorting to the caller.
    sort_moves_by_score(tactical_moves(lists));
    sort_moves_by_score(losing_moves(lists));
}

void generate_qsce_captures(position& p) {
    move_lists& lists = current_ply(p).lists;
    // The keys only ever set this flag, so it has to be cleared before the walk.
    lists.picker.good_capture_seen = 0;
    p.stm == WHT ? walk_captures<WHT>(p, quiescence_keys<WHT>{p, lists})
                 : walk_captures<BLK>(p, quiescence_keys<BLK>{p, lists});
}

void generate_qsce_checks(const check_squares& enemy_king, position& p) {
    p.stm == WHT ? add_quiet_checks<WHT>(enemy_king, p) : add_quiet_checks<BLK>(enemy_king, p);
}

}  // namespace morvane
