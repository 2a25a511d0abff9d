// From standard algebraic notation to the coordinate text that the book stores.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "board/position.h"

namespace morvane {

// Plays the legal move that the word names and gives its text, in which a promotion keeps its
// letter as written. `p` must be at the root ply. The word must be without check signs.
std::optional<std::string> parse_pgn_move(position& p, std::string_view word);

}  // namespace morvane
