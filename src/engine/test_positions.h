// The built-in positions that "load" and the scripts know by number.
#pragma once

#include <string_view>

#include "board/setup.h"

namespace morvane {

constexpr int FEN_SLOT = 26, START_SLOT = 27;

// Null when there is no such slot. A slot that was never filled holds an empty board.
const test_position* find_test_position(int slot);

// Stores the position in FEN_SLOT, valid or not. Changes nothing when the text cannot be read.
bool load_fen(std::string_view text);

}  // namespace morvane
