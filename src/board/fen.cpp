/*
 * Turns FEN text into the record that the position set-up takes, and writes a position back as
 * FEN. Reading cuts off placement, side and castling rights in turn, then treats the rest as en
 * passant, all filling one record. The side to move and the board must be in place before the
 * later fields are read, since castling rights are checked against the men and en passant against
 * both.
 */
#include "board/fen.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

#include "board/castling.h"
#include "board/notation.h"

namespace morvane {
namespace {

// White's six letters by piece type, then Black's.
constexpr std::string_view FEN_LETTERS = "PNBRQKpnbrqk";
constexpr std::string_view CASTLING_LETTERS = "KQkq";
constexpr int DOUBLE_PUSH_KEY = 32;

char setup_letter(colour side, piece_type type) {
    return side == WHT ? SETUP_LETTERS[type] : static_cast<char>(std::tolower(SETUP_LETTERS[type]));
}

// `square` is named as White sees it.
char& letter_at(test_position& record, colour side, int square) {
    return record.board[relative_square(side, square)];
}

// Takes the text up to the next blank, which must be there.
std::optional<std::string_view> take_field(std::string_view& text) {
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    // std::exchange moves the caller's view past the blank and yields the old view, whose part
    // before the blank is the field.
    return std::exchange(text, text.substr(blank + 1)).substr(0, blank);
}

// Squares run from a8 to h1 as the text does, so one counter serves and slashes are passed over.
// For "4k3" on the first rank, 4 moves the counter to 4, k fills e8 and 3 brings it to 8.
bool read_placement(std::string_view field, test_position& record) {
    std::fill_n(record.board.begin(), 64, ' ');
    int square = 0;
    for (const char letter : field) {
        const std::size_t man = FEN_LETTERS.find(letter);
        if (letter >= '1' && letter <= '8')
            square += letter - '0';
        else if (man != std::string_view::npos && square < 64)
            record.board[square++] = setup_letter(man < 6 ? WHT : BLK, PIECE_TYPES[man % 6]);
        else if (letter != '/')
            return false;
        // A digit can overrun the board: 5 at square 60 gives 65. Exactly 64 is a full board.
        if (square > 64) return false;
    }
    return true;
}

bool read_castling(std::string_view field, test_position& record) {
    // A set flag bars castling, so all start set and each accepted letter clears one king's and
    // one rook's. "K" alone leaves the a1 rook's flag set.
    record.pflg = Ke1 | Ke8 | Wa1 | Wa8 | Wh1 | Wh8;
    record.castling_stated = true;
    if (field == "-") return true;
    for (const char letter : field) {
        const std::size_t right = CASTLING_LETTERS.find(letter);
        if (right == std::string_view::npos) return false;
        const colour side = right < 2 ? WHT : BLK;
        const castling& way = right % 2 == 0 ? SHORT_CASTLING : LONG_CASTLING;
        if (letter_at(record, side, KING_HOME) == setup_letter(side, KING) &&
            letter_at(record, side, way.rook_from) == setup_letter(side, ROOK))
            record.pflg &= ~flag_for(side, Ke1 | way.rook_flag);
    }
    return true;
}

// The pawn must stand in front of two empty squares, and the position before must be a valid one.
bool can_just_have_passed(int passed, test_position record) {
    const colour pusher = other(record.stm);
    if (relative_rank(pusher, passed) != RANK_3) return false;
    char& from = record.board[passed - forward(pusher)];
    char& to = record.board[passed + forward(pusher)];
    if (from != ' ' || record.board[passed] != ' ' || to != setup_letter(pusher, PAWN))
        return false;

    // `from` is blank and `to` holds the pawn, so the swap takes the push back, in this function's
    // own copy of the record.
    std::swap(from, to);
    record.stm = pusher;
    return setup_valid_position(record, *std::make_unique<position>());
}

bool read_en_passant(std::string_view field, test_position& record) {
    // `field` is all the remaining text, move counters included, hence the prefix test and the
    // two-letter cut.
    if (field.starts_with('-')) return true;
    const std::optional<int> passed = parse_square(field.substr(0, 2));
    if (!passed || (rank_of(*passed) != RANK_3 && rank_of(*passed) != RANK_6)) return false;
    if (can_just_have_passed(*passed, record)) {
        const colour pusher = other(record.stm);
        const int step = forward(pusher);
        record.pflg |= Pawn2;
        // For e3 the pusher is White and the recorded push runs from e2 to e4.
        record.root_move = with_key(
            compose_move(pusher, kind::pawn_push, *passed - step, *passed + step), DOUBLE_PUSH_KEY);
    }
    return true;
}

}  // namespace

std::optional<test_position> parse_fen(std::string_view text) {
    // The cuts rely on declarators being initialised from left to right. Once a blank is missing,
    // the later fields have no value either, and a `side` without a value equals neither letter.
    const auto placement = take_field(text), side = take_field(text), rights = take_field(text);
    if (!placement || !rights || (side != "w" && side != "b")) return std::nullopt;

    test_position record;
    record.stm = side == "w" ? WHT : BLK;
    if (read_placement(*placement, record) && read_castling(*rights, record) &&
        read_en_passant(text, record))
        return record;
    return std::nullopt;
}

text_buffer position_to_fen(const position& p) {
    text_buffer fen;
    int gap = 0;
    for (int square = A8; square <= H1; ++square) {
        const bool occupied = contains(p.brd, square), ends_rank = file_of(square) == FILE_H;
        gap += !occupied;
        // A run of empty squares is written before the next man or at the rank's end, and a count
        // of zero is left out.
        if (gap && (occupied || ends_rank)) fen.add("%d", std::exchange(gap, 0));
        if (occupied) {
            const colour side = contains(p.brdBC[WHT], square) ? WHT : BLK;
            fen.add("%c", FEN_LETTERS[6 * side + type_on(p, side, square)]);
        }
        if (ends_rank && square != H1) fen.add("/");
    }
    fen.add(" %c - - ", p.stm == WHT ? 'w' : 'b');
    return fen;
}

}  // namespace morvane
