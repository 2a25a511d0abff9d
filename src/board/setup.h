// Building a position from a set-up record, and judging whether it can be played from.
#pragma once

#include <array>
#include <string_view>

#include "board/position.h"

namespace morvane {

// The letters of a set-up record by piece type; Black's are the same in lower case.
constexpr std::string_view SETUP_LETTERS = "PSGWHK";

struct test_position {
    std::array<char, 65> board{};  // a8 first; any other character is an empty square
    colour stm = WHT;
    move_word root_move = NO_MOVE;  // the move that led to the position, if known
    std::uint32_t incheck = 0;      // the check word of the position before that move
    std::uint32_t pflg = 0;         // 0 asks for the castling flags to be derived...
    bool castling_stated = false;   // ...unless it means that all four rights were given
};

// Clears the whole of `p` and builds the record's position at the root ply, valid or not. The
// position is not entered into the repetition table.
void setup_position(const test_position& record, position& p);

// Derives king squares, occupancy, keys, material and counts from the twelve piece boards.
void complete_from_piece_boards(position& p);

void compute_hk1(position& p);
void compute_hk2(position& p);
void compute_phk(position& p);

// Whether the search can be given this position: one king each and not touching, no more men of a
// type than promotions allow, no pawn on a back rank, and the side not to move not in check.
bool validate_position(const position& p);

// Guesses the castling flags of a position whose history is unknown. A side with few pieces counts
// as having castled, so that the evaluation does not press it to.
void derive_castle_flags(position& p);

// setup_position, validate_position, and derive_castle_flags where the record asks for it.
bool setup_valid_position(const test_position& record, position& p);

}  // namespace morvane
