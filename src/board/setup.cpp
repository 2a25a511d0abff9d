/*
 * Turns a set-up record into a full position. The letters fill the piece boards, and occupancy,
 * counts, material and keys are worked out from those, so the piece boards must be complete first.
 * Validation and the guess of castling flags read the derived king squares and counts, and so come
 * later. A position that fails validation stays built in the caller's object, but gets no guessed
 * flags.
 */
#include "board/setup.h"

#include <cctype>
#include <cstring>

#include "board/castling.h"
#include "board/legality.h"
#include "board/random_keys.h"

namespace morvane {
namespace {

void for_every_man(const position& p, auto visit) {
    for (const colour side : {WHT, BLK})
        for (const piece_type type : PIECE_TYPES)
            for (const int square : squares_of(men(p, side, type))) visit(side, type, square);
}

void count_men(position& p, colour side) {
    p.brdBC[side] = 0;
    for (const piece_type type : PIECE_TYPES) p.brdBC[side] |= men(p, side, type);
    // The bit scan needs a board that is not empty, so a side without a king gets square 0, which
    // is also a8.
    p.king_sq[side] = p.brdK[side] ? highest_bit(p.brdK[side]) : 0;

    const auto value_of = [&](piece_type type) {
        return piece_value[type] * count_bits(men(p, side, type));
    };
    pawn_material(p, side) = value_of(PAWN);
    piece_material(p, side) =
        value_of(KNIGHT) + value_of(BISHOP) + value_of(ROOK) + value_of(QUEEN);
    minor_count(p, side) = count_bits(p.brdS[side] | p.brdG[side]);
    major_count(p, side) = count_bits(p.brdW[side] | p.brdH[side]);
}

// Each type is judged by itself, so a position may pass with more promotions than pawns are gone.
bool has_possible_men(const position& p, colour side) {
    // With six pawns left, two may have promoted, which allows up to three queens or four knights.
    // Nine pawns make this negative.
    const int promotions = 8 - count_bits(p.brdP[side]);
    if (promotions < 0 || count_bits(p.brdK[side]) != 1) return false;
    for (const piece_type type : {KNIGHT, BISHOP, ROOK, QUEEN})
        if (count_bits(men(p, side, type)) > (type == QUEEN ? 1 : 2) + promotions) return false;
    return true;
}

// The flags of `side`, as if it were White.
std::uint32_t guess_castle_flags(const position& p, colour side) {
    constexpr bitboard SHORT_CORNER = board_of(G1, G2, G3, H1, H2, H3);
    constexpr bitboard LONG_CORNER = board_of(A1, A2, A3, B1, B2, B3, C1, C2);
    const int king = relative_square(side, p.king_sq[side]);

    // A set flag means that the king or rook is not on its home square.
    std::uint32_t flags = king == KING_HOME ? 0 : Ke1;
    for (const castling& way : {SHORT_CASTLING, LONG_CASTLING})
        if (!contains(p.brdW[side], relative_square(side, way.rook_from))) flags |= way.rook_flag;

    if (minor_count(p, side) + major_count(p, side) < 3)
        return flags | (file_of(king) >= FILE_E ? OO_Wht : OOO_Wht);
    // A king on g1 with no rook on h1 counts as castled short; with the rook still on h1 it does
    // not.
    if ((flags & Wh1) && contains(SHORT_CORNER, king)) return flags | OO_Wht;
    if ((flags & Wa1) && contains(LONG_CORNER, king)) return flags | OOO_Wht;
    return flags;
}

}  // namespace

void compute_hk1(position& p) {
    p.hk1 = 0;
    for_every_man(p, [&](auto... man) { p.hk1 ^= hk1_of(man...); });
}

void compute_hk2(position& p) {
    p.hk2 = 0;
    for_every_man(p, [&](auto... man) { p.hk2 ^= hk2_of(man...); });
}

void compute_phk(position& p) {
    p.phk = 0;
    // Black's pawns take words 64 to 127, the same ones that hk2 uses for White's knights.
    for (const colour side : {WHT, BLK})
        for (const int square : squares_of(p.brdP[side])) p.phk ^= phk_of(side, square);
}

void complete_from_piece_boards(position& p) {
    count_men(p, WHT);
    count_men(p, BLK);
    p.material = p.all_w_pcs + p.all_w_pawns - p.all_b_pcs - p.all_b_pawns;
    p.brd = p.brdBC[WHT] | p.brdBC[BLK];
    p.brd45r = rotate_board_45r(p.brd);
    p.brd45l = rotate_board_45l(p.brd);
    p.brd90l = rotate_board_90l(p.brd);
    compute_hk1(p);
    compute_hk2(p);
    compute_phk(p);
}

void setup_position(const test_position& record, position& p) {
    std::memset(&p, 0, sizeof p);
    for (int square = 0; square < 64; ++square) {
        // Unsigned, because the character functions are undefined for negative values. A 'g'
        // becomes 'G', found at index 2: a black bishop.
        const auto letter = static_cast<unsigned char>(record.board[square]);
        const std::size_t type = SETUP_LETTERS.find(static_cast<char>(std::toupper(letter)));
        if (type != std::string_view::npos)
            men(p, std::isupper(letter) ? WHT : BLK, PIECE_TYPES[type]) |= set_mask(square);
    }
    complete_from_piece_boards(p);
    p.pflg = record.pflg;
    p.crntply = ROOT_PLY;
    p.stm = p.rootstm = record.stm;
    p.plies[0].incheck = record.incheck;
    root_move(p) = record.root_move;
}

bool validate_position(const position& p) {
    // The attack test comes last, since king_sq means something only once each side is known to
    // have exactly one king.
    return !(all_pawns(p) & (rank_mask(A1) | rank_mask(A8))) && has_possible_men(p, WHT) &&
           has_possible_men(p, BLK) && !is_attacked_by(p.stm, p.king_sq[other(p.stm)], p);
}

void derive_castle_flags(position& p) {
    // Flags are only added here, so any already set would survive the guess.
    for (const colour side : {WHT, BLK}) p.pflg |= flag_for(side, guess_castle_flags(p, side));
}

bool setup_valid_position(const test_position& record, position& p) {
    setup_position(record, p);
    if (!validate_position(p)) return false;
    if (record.pflg == 0 && !record.castling_stated) derive_castle_flags(p);
    current_ply(p).saved.saved_pflg = p.pflg;  // where the evaluation looks for the root's flags
    return true;
}

}  // namespace morvane
