/*
 * Turns squares and moves into text and finds moves by their text. Coordinate text such as e2e4 is
 * the basis: a typed move is not parsed but compared with the text of each listed move. The longer
 * listing form also covers marks, words that are no moves but are told apart by their kind and
 * from-square.
 */
#include "board/notation.h"

#include "board/castling.h"
#include "board/setup.h"
#include "logs/log_files.h"
#include "logs/output.h"

namespace morvane {
namespace {

// The marks from MARK_DRAW up share a kind and are told apart by their from-square.
constexpr std::array<const char*, 4> LISTED_MARKS = {"RP", "BT0", "BT1", "BT2"};

bool is_listed_mark(move_word move) {
    // The bound also guards the lookup in LISTED_MARKS: from-square 2 gives BT1, while 4 is no
    // listed mark.
    return kind_of(move) == kind_of(MARK_DRAW) && from_of(move) < std::ssize(LISTED_MARKS);
}

char piece_letter(piece_type type) { return type > PAWN ? SETUP_LETTERS[type] : ' '; }

std::string move_line(move_word move) { return "move " + move_to_coord(move) + "\n"; }

}  // namespace

std::string square_name(int square) {
    return {static_cast<char>('a' + file_of(square)), static_cast<char>('1' + rank_of(square))};
}

std::optional<int> parse_square(std::string_view name) {
    // The length is tested first, so both characters exist when read. Capitals fail: E4 gives
    // nullopt.
    if (name.size() != 2 || name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8')
        return std::nullopt;
    return square_at(name[0] - 'a', name[1] - '1');
}

std::string move_to_coord(move_word move) {
    const int move_kind = kind_of(move);
    // Both the null move and NO_MOVE have no mover and end here.
    if (kind_piece(move_kind) == NO_PIECE) return "0000";
    // Castling is written as the king's move, e1g1 for White's short side, from the table and not
    // from the word's squares.
    if (kind_flags(move_kind) & KIND_CASTLING)
        return square_name(relative_square(side_of(move), KING_HOME)) +
               square_name(relative_square(side_of(move), castling_of(move_kind).king_to));

    std::string text = square_name(from_of(move)) + square_name(to_of(move));
    if (kind_promotes(move_kind)) text += PROMOTION_LETTERS[kind_promoted(move_kind)];
    return text;
}

move_word find_move_by_text(const move_lists& lists, std::string_view coordinates) {
    // All three lists are searched because a move may overflow from its own list into another. The
    // text must match in full, so e7e8 does not find a promotion.
    for (const auto list : all_lists(lists))
        for (const move_slot slot : list)
            if (move_to_coord(move_of(slot)) == coordinates) return move_of(slot);
    return NO_MOVE;
}

std::string move_text(move_word move) {
    const int move_kind = kind_of(move);
    switch (move_kind) {
        case kind::none: return "  BRAK  ";
        case kind::castle_short: return "0 - 0   ";
        case kind::castle_long: return "0-0-0   ";
        case kind::null: return "NULL MOVE";
        case MARK_HASH_CUT: return "HT";
        case MARK_NULL_CUT: return "NM";
        case MARK_DRAW:
            if (is_listed_mark(move)) return "HT";
            return from_of(move) == from_of(MARK_SPLIT_RESULT) ? "DS" : "??";
        default:
            // A pawn has a blank for its letter, which keeps the squares in the same columns. A
            // colon marks a capture, a dash a quiet move.
            return piece_letter(kind_piece(move_kind)) + square_name(from_of(move)) +
                   (kind_victim(move_kind) == NO_PIECE ? '-' : ':') + square_name(to_of(move)) +
                   piece_letter(kind_promoted(move_kind)) + ' ';
    }
}

text_buffer move_listing_text(move_word move, unsigned& counter) {
    const std::string text = is_listed_mark(move) ? LISTED_MARKS[from_of(move)] : move_text(move);
    // The counter is raised before printing, so a caller starting from 0 sees 1 first;
    // castle_short then begins with " 1(48)".
    return formatted("%2u(%2u) %s", ++counter, static_cast<unsigned>(kind_of(move)), text.c_str());
}

void send_move(move_word move) { send_line(move_line(move)); }

void log_move(move_word move) { log_flow(move_line(move), UNSTAMPED); }

}  // namespace morvane
