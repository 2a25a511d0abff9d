/*
 * Holds a position as piece boards, a key and flags, and advances it one move at a time. make_move
 * checks the text and works on a copy, carry_out decides what kind of move it is, and the helpers
 * above it update key and boards. The key changes by XOR, so a piece is taken out and put in by
 * the same operation. The helpers read the mover from the flags, so the side to move flips only
 * after they are done. Castling bits and double steps are kept in the flags and do not enter the
 * key.
 */
#include "book/book_pos.h"

#include <algorithm>
#include <cstdlib>

#include "board/castling.h"
#include "board/notation.h"
#include "board/random_keys.h"
#include "book/failure.h"

namespace morvane {
namespace {

// Bits 26 to 31, room for a square from 0 to 63.
constexpr std::uint32_t DOUBLE_STEP_BITS = ~0u << DOUBLE_STEP_SHIFT;
constexpr std::uint32_t WHITE_CASTLING_BITS = Ke1 | Wa1 | Wh1 | OO_Wht | OOO_Wht;

void set_piece_bit(book_pos& p, int square, piece_type type, colour side) {
    p.boards[side][type] |= set_mask(square);
}

void clear_square(book_pos& p, int square) {
    for (auto& side_boards : p.boards)
        for (bitboard& board : side_boards) board &= clear_mask(square);
}

void move_piece_bit(book_pos& p, piece_type arriving, int from, int to) {
    clear_square(p, from);
    // This removes a captured piece. `arriving` need not be what stood on `from`, since a
    // promotion puts down another type.
    clear_square(p, to);
    set_piece_bit(p, to, arriving, side_to_move(p));
}

piece_type piece_on(const book_pos& p, colour side, int square) {
    for (const piece_type type : PIECE_TYPES)
        if (contains(p.boards[side][type], square)) return type;
    return NO_PIECE;
}

void compute_hashkey(book_pos& p) {
    p.key = 0;
    for (const colour side : {WHT, BLK})
        for (const piece_type type : PIECE_TYPES)
            for (const int square : squares_of(p.boards[side][type]))
                p.key ^= hk1_of(side, type, square);
}

void update_move_hashkey(book_pos& p, piece_type type, int from, int to) {
    p.key ^= hk1_of(side_to_move(p), type, from) ^ hk1_of(side_to_move(p), type, to);
}

// Changes the key alone; the boards lose the victim later, in move_piece_bit. There must be an
// enemy piece on the square, which carry_out has tested.
bool update_cap_hashkey(book_pos& p, int square) {
    const colour them = other(side_to_move(p));
    const piece_type victim = piece_on(p, them, square);
    if (victim == KING)
        return fail(them == BLK ? "update_cap_hashkey() 01\n" : "update_cap_hashkey() 02\n");
    p.key ^= hk1_of(them, victim, square);
    return true;
}

void move_piece(book_pos& p, piece_type type, int from, int to) {
    update_move_hashkey(p, type, from, to);
    move_piece_bit(p, type, from, to);
}

// The new piece enters the key on the pawn's old square. Existing books hold keys made this way.
bool promote(book_pos& p, int from, int to, char letter) {
    const auto type = c2fig(letter);
    if (!type) return fail("update_promotion_hashkey() 01\n");
    // In e7e8q the queen enters the key on e7 but stands on e8. When it moves on, e8 and the new
    // square are XORed in, so the difference stays in the key.
    p.key ^= hk1_of(side_to_move(p), PAWN, from) ^ hk1_of(side_to_move(p), *type, from);
    move_piece_bit(p, *type, from, to);
    return true;
}

// White's pawn does not move in the key; Black's does, and a white knight with it. Existing books
// hold keys made this way.
void take_en_passant(book_pos& p, int from, int to, int victim_square) {
    p.key ^= hk1_of(other(side_to_move(p)), PAWN, victim_square);
    if (side_to_move(p) == BLK) {
        update_move_hashkey(p, PAWN, from, to);
        p.key ^= hk1_of(WHT, KNIGHT, from) ^ hk1_of(WHT, KNIGHT, to);
    }
    // The victim does not stand on `to`, so move_piece_bit would leave it on the board.
    clear_square(p, victim_square);
    move_piece_bit(p, PAWN, from, to);
}

// Notes a king or rook that left home, and brings the rook along when the king castled.
void follow_castling(book_pos& p, piece_type type, int from, int to) {
    const colour us = side_to_move(p);
    const auto ours = [us](int square) { return relative_square(us, square); };
    // These bits say what has moved. They are set and not taken back, so setting one twice changes
    // nothing.
    if (type == KING) p.flags |= flag_for(us, Ke1);
    for (const castling& way : {SHORT_CASTLING, LONG_CASTLING}) {
        if (type == ROOK && from == ours(way.rook_from)) p.flags |= flag_for(us, way.rook_flag);
        // The king's own step is already done. For White's e1g1 this adds the rook's step from h1
        // to f1, in the key as well.
        if (type == KING && from == ours(KING_HOME) && to == ours(way.king_to)) {
            move_piece(p, ROOK, ours(way.rook_from), ours(way.rook_to));
            p.flags |= flag_for(us, way.rook_flag | way.castled_flag);
        }
    }
}

bool carry_out(book_pos& p, piece_type type, int from, int to, std::string_view promotion) {
    // Kept before the next line wipes it, because a double step can be answered en passant only by
    // the very next move.
    const int double_step = static_cast<int>(p.flags >> DOUBLE_STEP_SHIFT);
    p.flags &= ~DOUBLE_STEP_BITS;

    const bool captures = piece_on(p, other(side_to_move(p)), to) != NO_PIECE;
    // The victim must leave the key while the boards still show it. Doing so here also covers a
    // promotion that captures.
    if (captures && !update_cap_hashkey(p, to)) return false;

    if (type == PAWN && !promotion.empty()) return promote(p, from, to, promotion[0]);
    // A pawn that changes file without finding an enemy on `to` takes en passant, and its victim
    // stands where the last double step ended.
    if (type == PAWN && !captures && file_of(from) != file_of(to)) {
        take_en_passant(p, from, to, double_step);
        return true;
    }
    // 16 is two ranks of eight squares. The step is noted even when no enemy pawn could take, so
    // the same placement reached by single steps has other flags.
    if (type == PAWN && !captures && std::abs(from - to) == 16)
        p.flags |= static_cast<std::uint32_t>(to) << DOUBLE_STEP_SHIFT;
    move_piece(p, type, from, to);
    follow_castling(p, type, from, to);
    return true;
}

}  // namespace

book_pos init_book_pos() {
    constexpr std::array BACK_RANK = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
    book_pos p;
    for (const colour side : {WHT, BLK}) {
        for (int file = FILE_A; file <= FILE_H; ++file) {
            // relative_square turns White's squares into Black's, so one table serves both sides.
            // The flags stay 0: White to move and nothing moved yet.
            set_piece_bit(p, relative_square(side, square_at(file, RANK_1)), BACK_RANK[file], side);
            set_piece_bit(p, relative_square(side, square_at(file, RANK_2)), PAWN, side);
        }
    }
    compute_hashkey(p);
    return p;
}

book_pos pos2pos(const position& p) {
    book_pos converted{.key = p.hk1, .flags = p.stm == BLK ? BOOK_BLACK_TO_MOVE : 0};
    for (const colour side : {WHT, BLK}) {
        for (const piece_type type : PIECE_TYPES) converted.boards[side][type] = men(p, side, type);
        // The castling bits have the same places in pflg and in the book's flags, so masking them
        // is enough.
        converted.flags |= p.pflg & flag_for(side, WHITE_CASTLING_BITS);
    }
    return converted;
}

std::optional<piece_type> c2fig(char letter) {
    // Indexed by piece type; the loop skips the empty first entry. 'W' gives ROOK and 'h' gives
    // QUEEN.
    constexpr std::array<std::string_view, 5> LETTERS = {"", "NnSs", "BbGg", "RrWw", "QqHh"};
    for (const piece_type type : {KNIGHT, BISHOP, ROOK, QUEEN})
        if (LETTERS[type].find(letter) != std::string_view::npos) return type;
    return fail("c2fig() 01\n");
}

bool make_move(book_pos& p, std::string_view text) {
    constexpr std::array REFUSALS = {"make_move() 01\n", "make_move() 02\n", "make_move() 03\n",
                                     "make_move() 04\n"};
    // Letters and digits alternate, and the message number tells which character was refused:
    // "e9e4" gives 02, and "e2e", being too short, gives 04.
    for (std::size_t i = 0; i < REFUSALS.size(); ++i) {
        const char first = i % 2 == 0 ? 'a' : '1';
        if (i >= text.size() || text[i] < first || text[i] > first + 7) return fail(REFUSALS[i]);
    }
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): the letters were checked above
    const int from = *parse_square(text.substr(0, 2)), to = *parse_square(text.substr(2, 2));

    // An empty square gives NO_PIECE for both colours. The maximum relies on NO_PIECE comparing
    // lower than the real types.
    const piece_type type = std::max(piece_on(p, WHT, from), piece_on(p, BLK, from));
    if (type == NO_PIECE) return fail("make_move() 05\n");

    // carry_out can fail halfway: a captured piece may have left the key before a bad promotion
    // letter is met.
    book_pos next = p;
    if (!carry_out(next, type, from, to, text.substr(4))) return fail("make_move() 50\n");
    next.flags ^= BOOK_BLACK_TO_MOVE;
    p = next;
    return true;
}

}  // namespace morvane
