// The book's own small position, advanced by moves in coordinate text. Its key and flags identify a
// position in the book's files, so the rules that make them are part of the file format.
#pragma once

#include <optional>
#include <string_view>

#include "board/position.h"

namespace morvane {

// The flags: this bit, the castling bits of pflg, and in the top six bits the square on which the
// last move ended if it was a double pawn step.
constexpr std::uint32_t BOOK_BLACK_TO_MOVE = 0x1;
constexpr int DOUBLE_STEP_SHIFT = 26;

struct book_pos {
    std::uint64_t key = 0;  // equals hk1 as long as nothing promoted or took en passant
    by_colour<std::array<bitboard, 6>> boards{};  // by piece type
    std::uint32_t flags = 0;

    bool operator==(const book_pos&) const = default;
};

constexpr colour side_to_move(const book_pos& p) {
    return p.flags & BOOK_BLACK_TO_MOVE ? BLK : WHT;
}

book_pos init_book_pos();

// The engine's position as the book's, without a double step.
book_pos pos2pos(const position& p);

// The piece that a promotion letter names, in English or Polish and in either case.
std::optional<piece_type> c2fig(char letter);

// Legality is not tested. A text that cannot be carried out is logged and changes nothing.
bool make_move(book_pos& p, std::string_view text);

}  // namespace morvane
