// Forsyth-Edwards notation, in and out.
#pragma once

#include <optional>
#include <string_view>

#include "board/setup.h"
#include "logs/text_buffer.h"

namespace morvane {

constexpr std::string_view START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Reads placement, side, castling rights and en passant square; the move counters are not read.
// A right whose king or rook is not at home is dropped, and so is an en passant square whose double
// push cannot just have happened. The position itself is not validated.
std::optional<test_position> parse_fen(std::string_view text);

// Placement and side to move; castling rights and en passant are always written as "-".
text_buffer position_to_fen(const position& p);

}  // namespace morvane
