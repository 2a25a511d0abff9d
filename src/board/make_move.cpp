/*
 * Makes and takes back moves through one routine per kind of move, built at compile time and found
 * by the kind's number. Making first saves in the current ply what the kind will change, then
 * updates flags, boards, keys and material and steps to the next ply. Undoing steps back and
 * copies the saved fields, while the material counts are reversed by arithmetic. Each ply holds
 * one saved state, so moves must be undone in the reverse order.
 */
#include "board/make_move.h"

#include <utility>

#include "board/castling.h"
#include "board/geometry.h"
#include "board/random_keys.h"
#include "board/repetition.h"

namespace morvane {
namespace {

// What follows from a kind at compile time.
template <int Kind>
struct rules {
    static constexpr piece_type mover = kind_piece(Kind);
    static constexpr piece_type victim = kind_victim(Kind);
    static constexpr bool is_null = Kind == kind::null;
    static constexpr bool castles = (kind_flags(Kind) & KIND_CASTLING) != 0;
    static constexpr bool captures = victim != NO_PIECE;
    static constexpr bool promotes = kind_promotes(Kind);
    static constexpr piece_type landing = promotes ? kind_promoted(Kind) : mover;
    // The pawn key needs saving only for these kinds. A promotion counts too, since its mover is a
    // pawn.
    static constexpr bool changes_pawns = mover == PAWN || victim == PAWN;

    // A rook or king move leaves NullMv set, so that it does not allow the next null move.
    static constexpr bool keeps_null_flag = !castles && (mover == ROOK || mover == KING);
};

struct occupancy_bits {
    bitboard plain, rot45r, rot45l, rot90;
};

// The four masks of a square lie together, computed at compile time, so a toggle needs one table
// entry and no mapping at run time.
constexpr auto occupancy_of = per_square([](int square) {
    return occupancy_bits{set_mask(square), set_mask(rot45r_map(square)),
                          set_mask(rot45l_map(square)), set_mask(rot90_map(square))};
});

inline void toggle_occupancy(position& p, int square) {
    p.brd ^= occupancy_of[square].plain;
    p.brd45r ^= occupancy_of[square].rot45r;
    p.brd45l ^= occupancy_of[square].rot45l;
    p.brd90l ^= occupancy_of[square].rot90;
}

// Puts a man on the square or takes it off, in its own boards and in the keys.
template <piece_type Type>
inline void toggle_man(position& p, colour side, int square) {
    // XOR is its own inverse: the same call removes a man that is there and adds one that is not.
    // The caller must know which it is, and must keep the occupancy boards in step itself.
    men(p, side, Type) ^= set_mask(square);
    p.brdBC[side] ^= set_mask(square);
    p.hk1 ^= hk1_of(side, Type, square);
    p.hk2 ^= hk2_of(side, Type, square);
    if constexpr (Type == PAWN) p.phk ^= phk_of(side, square);
}

template <piece_type Type>
inline void move_to_empty_square(position& p, colour side, int from, int to) {
    // The target must be empty, or toggling its occupancy would clear it.
    for (const int square : {from, to}) {
        toggle_man<Type>(p, side, square);
        toggle_occupancy(p, square);
    }
}

template <piece_type Type>
inline void count_man(position& p, colour side, int change) {
    (Type == PAWN ? pawn_material(p, side) : piece_material(p, side)) += change * piece_value[Type];
    if constexpr (Type == KNIGHT || Type == BISHOP) minor_count(p, side) += change;
    if constexpr (Type == ROOK || Type == QUEEN) major_count(p, side) += change;
}

// `sign` is 1 in the make and -1 in the undo.
template <int Kind>
inline void count_material(position& p, colour us, int sign) {
    using rule = rules<Kind>;
    // The victim leaves the other side's count, hence the opposite sign. Making pxr_q takes a rook
    // from them and a pawn from us and gives us a queen; with sign -1 each step is reversed.
    if constexpr (rule::captures) count_man<rule::victim>(p, other(us), -sign);
    if constexpr (rule::promotes) {
        count_man<PAWN>(p, us, -sign);
        count_man<rule::landing>(p, us, sign);
    }
    p.material += sign * seen_by(us, material_gain(Kind));
}

// Calls copy(field of the position, its place in the saved state) for all that the kind changes,
// so that saving and restoring cannot disagree.
template <int Kind>
inline void pair_saved_fields(position& p, colour us, auto copy) {
    using rule = rules<Kind>;
    // This is the ply of crntply, so making must come here before it steps forward and undoing
    // after it has stepped back.
    saved_state& saved = current_ply(p).saved;
    copy(p.hk1, saved.saved_hk1);
    copy(p.hk2, saved.saved_hk2);
    copy(p.pflg, saved.saved_pflg);
    copy(p.fifty, saved.saved_fifty);
    if constexpr (!rule::is_null) {
        if constexpr (rule::changes_pawns) copy(p.phk, saved.saved_phk);
        if constexpr (rule::mover == KING) copy(p.king_sq[us], saved.saved_king_from);
        copy(p.brd, saved.saved_brd);
        copy(p.brd45r, saved.saved_brd45r);
        copy(p.brd45l, saved.saved_brd45l);
        copy(p.brd90l, saved.saved_brd90l);

        // The slots have no fixed meaning: their order depends on the kind alone, which is the
        // same in make and undo. A quiet knight move fills two, en passant four and pxq_r five.
        auto board = saved.saved_boards.begin();
        if constexpr (rule::captures) copy(men(p, other(us), rule::victim), *board++);
        copy(men(p, us, rule::mover), *board++);
        copy(p.brdBC[us], *board++);
        if constexpr (rule::captures) copy(p.brdBC[other(us)], *board++);
        if constexpr (rule::promotes) copy(men(p, us, rule::landing), *board++);
        if constexpr (rule::castles) copy(p.brdW[us], *board++);
    }
}

// The flag of the rook of `side` that starts the game on this square, if any.
constexpr std::uint32_t corner_flag(colour side, int square) {
    // Seen from its own side, a Black rook's a8 becomes A1, so one comparison serves both colours.
    const int corner = relative_square(side, square);
    return flag_for(side, corner == A1 ? Wa1 : corner == H1 ? Wh1 : 0);
}

template <int Kind>
inline void update_flags(position& p, colour us, int from, int to) {
    using rule = rules<Kind>;
    // Pawn2 and capt describe only the last move and are dropped here. The king and rook flags are
    // carried on, and nothing below clears them.
    std::uint32_t flags = p.pflg & ~(Pawn2 | capt | (rule::keeps_null_flag ? 0 : NullMv));
    if (rule::is_null) flags |= NullMv;
    if (rule::captures) flags |= capt;
    // e2-e4 is two forward steps and sets the flag; e2-e3 is one and does not.
    if (Kind == kind::pawn_push && to - from == 2 * forward(us)) flags |= Pawn2;
    if (rule::mover == ROOK) flags |= corner_flag(us, from);
    // A rook taken on its corner counts as gone from there. With a1xa8, rook takes rook, both
    // sides get a flag.
    if (rule::victim == ROOK) flags |= corner_flag(other(us), to);
    if (rule::castles)
        flags |= flag_for(us, Ke1 | castling_of(Kind).rook_flag | castling_of(Kind).castled_flag);
    else if (rule::mover == KING && from == relative_square(us, KING_HOME))
        flags |= flag_for(us, Ke1);
    p.pflg = flags;
}

template <int Kind>
inline void move_men(position& p, colour us, int from, int to) {
    using rule = rules<Kind>;
    if constexpr (rule::castles) {
        // The squares come from the table and the colour; from and to of the move word are not
        // used for castling.
        constexpr castling way = castling_of(Kind);
        const auto ours = [us](int square) { return relative_square(us, square); };
        move_to_empty_square<KING>(p, us, ours(KING_HOME), ours(way.king_to));
        move_to_empty_square<ROOK>(p, us, ours(way.rook_from), ours(way.rook_to));
        p.king_sq[us] = ours(way.king_to);
    } else if constexpr (Kind == kind::ep) {
        move_to_empty_square<PAWN>(p, us, from, to);
        // The captured pawn is not on the target but one step behind it: after e5xd6 it is removed
        // from d5.
        toggle_man<PAWN>(p, other(us), to - forward(us));
        toggle_occupancy(p, to - forward(us));
    } else if constexpr (!rule::is_null) {
        toggle_man<rule::mover>(p, us, from);
        toggle_man<rule::landing>(p, us, to);
        toggle_occupancy(p, from);
        // On a capture the target was occupied and stays so. Only the men change there, and
        // toggling the occupancy would wrongly empty it.
        if constexpr (rule::captures)
            toggle_man<rule::victim>(p, other(us), to);
        else
            toggle_occupancy(p, to);
        if constexpr (rule::mover == KING) p.king_sq[us] = to;
    }
}

template <int Kind>
[[gnu::flatten]] void make_kind(move_word move, position& p) {
    using rule = rules<Kind>;
    // A null move goes by the side to move, whatever colour its word carries.
    const colour us = rule::is_null ? p.stm : side_of(move);
    // This must precede every change below, or undo would bring back values already altered.
    pair_saved_fields<Kind>(p, us, [](auto field, auto& saved) { saved = field; });
    current_ply(p).crntmv = move;

    update_flags<Kind>(p, us, from_of(move), to_of(move));
    move_men<Kind>(p, us, from_of(move), to_of(move));
    count_material<Kind>(p, us, 1);
    p.fifty = rule::captures || rule::mover == PAWN ? 0 : p.fifty + 1;

    ++p.crntply;
    p.stm = other(us);
    add_repetition(p);
}

template <int Kind>
[[gnu::flatten]] void undo_kind(move_word, position& p) {
    // The turn has already passed on, so the side that moved is the one not to move now.
    const colour us = other(p.stm);
    --p.crntply;
    p.stm = us;
    // This runs before the restore, while hk1 and hk2 still hold the keys of the position being
    // left.
    remove_repetition(p);
    pair_saved_fields<Kind>(p, us, [](auto& field, auto saved) { field = saved; });
    count_material<Kind>(p, us, -1);
}

// Slot 0 and the slots behind the null move stay empty.
template <int... Before>
constexpr auto routine_tables(std::integer_sequence<int, Before...>) {
    using table = std::array<move_routine, KIND_SLOTS>;
    // Before runs from 0 to 59, so the shift by one and the leading nullptr put each routine at
    // the index of its own kind.
    return std::pair{table{nullptr, make_kind<Before + 1>...},
                     table{nullptr, undo_kind<Before + 1>...}};
}

constexpr auto ROUTINES = routine_tables(std::make_integer_sequence<int, kind::null>());

}  // namespace

constinit const std::array<move_routine, KIND_SLOTS> make_move_table = ROUTINES.first;
constinit const std::array<move_routine, KIND_SLOTS> undo_move_table = ROUTINES.second;

void make_root_move(move_word move, position& p) {
    make_move(move, p);
    // The repetition record belongs to the ply just reached, so it must be copied before crntply
    // goes back to the root.
    p.plies[ROOT_PLY].saved.repetition = current_ply(p).saved.repetition;
    p.crntply = ROOT_PLY;
    p.rootstm = p.stm;
    root_move(p) = move;
}

}  // namespace morvane
