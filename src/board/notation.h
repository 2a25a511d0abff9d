// Moves as text. The strings are short enough never to allocate.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "board/move_lists.h"
#include "logs/text_buffer.h"

namespace morvane {

// Words that end a stored line in place of a move, and say why it ends.
constexpr move_word MARK_HASH_CUT = 61;
constexpr move_word MARK_NULL_CUT = 62;
constexpr move_word MARK_DRAW = 63;
constexpr move_word MARK_FIRST_MOVE_CUT = 127;
constexpr move_word MARK_LATER_MOVE_CUT = 255;
constexpr move_word MARK_SPLIT_RESULT = 319;

// How the protocol writes the piece that a pawn becomes, by piece type.
constexpr std::string_view PROMOTION_LETTERS = " nbrq";

std::string square_name(int square);
std::optional<int> parse_square(std::string_view name);

// The protocol's form: e2e4, e7e8q, e1g1; "0000" for what is not a move.
std::string move_to_coord(move_word move);

// The listed move whose coordinate text this is, or NO_MOVE.
move_word find_move_by_text(const move_lists& lists, std::string_view coordinates);

// The long form of thinking lines and logs, eight columns wide: "Sg1-f3  ", " e5:d6  ".
std::string move_text(move_word move);

// Advances the counter, and gives it and the move's kind before the long form.
text_buffer move_listing_text(move_word move, unsigned& counter);

// The line "move e2e4", to the interface and to "flow.1".
void send_move(move_word move);
void log_move(move_word move);

}  // namespace morvane
