/*
 * Finds the move that a word of standard algebraic notation means by testing the legal moves of
 * the position against it. The word is first reduced to a piece, a mask of possible source
 * squares, a target and a promotion; castling is matched by its move kind alone. The move found is
 * played on the caller's position, so the words of a game must come in order. A word that matches
 * nothing plays nothing.
 */
#include "book/pgn_moves.h"

#include "board/legal_moves.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "book/book_pos.h"
#include "book/failure.h"

namespace morvane {
namespace {

constexpr std::string_view SAN_LETTERS = "PNBRQK";
constexpr bitboard ANYWHERE = ~bitboard{0};

// All that a word says about a move other than castling.
struct move_description {
    piece_type piece = PAWN;
    bitboard sources = ANYWHERE;
    bool captures = false;
    std::optional<int> target;  // none when the word makes no sense
    char promotion_letter = '\0';
    piece_type promoted = NO_PIECE;
};

// Any other character gives an empty mask, so the word has no source square left and no move fits
// it.
bitboard char_to_mask(char c) {
    if (c >= 'a' && c <= 'h') return file_mask(c - 'a');
    if (c >= '1' && c <= '8') return rank_mask(square_at(FILE_A, c - '1'));
    return 0;
}

// The form is [piece] [file] [rank] [x] square [[=] letter].
move_description describe(std::string_view word) {
    move_description move;
    // Needs a word that is not empty. Only capitals name a piece: "bxc3" is a pawn move, "Bxc3" a
    // bishop's.
    if (const std::size_t type = SAN_LETTERS.find(word.front()); type != SAN_LETTERS.npos) {
        move.piece = PIECE_TYPES[type];
        word.remove_prefix(1);
    }
    move.captures = word.find('x') != word.npos;
    if (word.size() > 2 && word.back() >= 'A') {
        move.promotion_letter = word.back();
        word.remove_suffix(word[word.size() - 2] == '=' ? 2 : 1);
    }
    // The early returns leave the target empty, which equals no square, so fits() then refuses
    // every move.
    if (word.size() < 2) return move;
    const auto target = parse_square(word.substr(word.size() - 2));
    if (!target) return move;
    if (move.promotion_letter) {
        move.promoted = c2fig(move.promotion_letter).value_or(NO_PIECE);
        if (move.promoted == NO_PIECE) return move;
    }

    word.remove_suffix(2);
    if (word.ends_with('x')) word.remove_suffix(1);
    // Only the origin is left by now: "Nbxd5" has shrunk to "b", which keeps the b-file.
    for (const char c : word) move.sources &= char_to_mask(c);
    // A bare "e4" is a push along the e-file. Without this, a pawn capturing on e4 from the d-file
    // could fit as well.
    if (move.piece == PAWN && word.empty()) move.sources = file_mask(*target);
    move.target = target;
    return move;
}

// "Kg1" never means castling, and a promotion without its letter does not fit. The capture sign
// counts for pawns only: "Nxd5" also fits a knight move to an empty d5.
bool fits(move_word move, const move_description& wanted) {
    const int move_kind = kind_of(move);
    return to_of(move) == wanted.target && piece_of(move) == wanted.piece &&
           contains(wanted.sources, from_of(move)) && !(kind_flags(move_kind) & KIND_CASTLING) &&
           kind_promoted(move_kind) == wanted.promoted &&
           (wanted.piece != PAWN || !wanted.captures || kind_victim(move_kind) != NO_PIECE);
}

// Where the word leaves a choice, the man on the lowest square moves.
move_word find_legal_move(position& p, auto is_wanted) {
    move_word found = NO_MOVE;
    for (const auto list : all_lists(generate_legal_moves(p)))
        for (const move_slot slot : list)
            if (const move_word move = move_of(slot); is_wanted(move))
                if (found == NO_MOVE || from_of(move) < from_of(found)) found = move;
    return found;
}

// The message tells the form of the word for which no man was found.
const char* no_source_message(const move_description& move) {
    constexpr const char* MESSAGES[][2] = {
        {"parse_pgn_move() BIND 01g\n", "parse_pgn_move() BIND 01h\n"},  // e8=Q, exd8=Q
        {"parse_pgn_move() BIND 01f\n", "parse_pgn_move() BIND 01c\n"},  // e4, exd5
        {"parse_pgn_move() BIND 01d\n", "parse_pgn_move() BIND 01a\n"},  // Nf3, Nxd5
        {"parse_pgn_move() BIND 01e\n", "parse_pgn_move() BIND 01b\n"},  // Nbd7, Nbxd5
    };
    if (move.piece == PAWN) return MESSAGES[move.promotion_letter ? 0 : 1][move.captures];
    return MESSAGES[move.sources == ANYWHERE ? 2 : 3][move.captures];
}

std::string play(position& p, move_word move, char promotion_letter) {
    make_root_move(move, p);
    std::string text = move_to_coord(move);
    // A letter gets this far only with a real promotion, since fits() compared the promoted piece,
    // so no digit of a square is overwritten.
    if (promotion_letter) text.back() = promotion_letter;
    return text;
}

}  // namespace

std::optional<std::string> parse_pgn_move(position& p, std::string_view word) {
    if (word.empty()) return std::nullopt;
    if (word == "O-O" || word == "O-O-O") {
        const int way = word == "O-O" ? kind::castle_short : kind::castle_long;
        const move_word move = find_legal_move(p, [&](move_word m) { return kind_of(m) == way; });
        if (move == NO_MOVE) return std::nullopt;
        return play(p, move, '\0');
    }

    const move_description wanted = describe(word);
    const move_word move = find_legal_move(p, [&](move_word m) { return fits(m, wanted); });
    if (move == NO_MOVE) return fail(no_source_message(wanted));
    return play(p, move, wanted.promotion_letter);
}

}  // namespace morvane
